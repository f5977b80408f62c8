#pragma once
// The whole membership in one run, member by member: each member with its categories, cards,
// documents and point transactions, one transaction per member, by upsert (rows only the
// target has stay). Members are read a page at a time in VIPNo order, so a run over any
// number of members holds one page.
namespace host {
struct Server;
}

namespace loyalty {

// Store to head office ("VIPBUM"): a member that cannot be read whole or written is left out,
// reported, and the run goes on; the trigger fails when any member was left out.
bool uploadAllMembers(host::Server& S);

// Head office to store ("VIPALM"): the run stops at the first member that cannot be read
// whole or written; the members before it stay written and a new trigger starts again.
bool downloadAllMembers(host::Server& S);

}  // namespace loyalty

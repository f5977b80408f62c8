#pragma once
// The whole membership in one run, member by member: each member with its categories, cards,
// documents and point transactions, one transaction per member, by upsert (rows only the
// target has stay). Members are read a page at a time in VIPNo order, so a run over any
// number of members holds one page.
#include <string>
#include <vector>

#include "platform/db/Query.h"

namespace host {
struct Server;
}

namespace loyalty {

// A member one of whose child tables cannot be read is still written, without that child's
// rows; the read is reported and the trigger fails with its text once the run is over.

// Store to head office ("VIPBUM"): a member that cannot be written is left out, reported, and
// the run goes on; the trigger fails when any member was left out.
bool uploadAllMembers(host::Server& S);

// Head office to store ("VIPALM"): the run stops at the first member that cannot be written;
// the members before it stay written and a new trigger starts again.
bool downloadAllMembers(host::Server& S);

// The read of one page of members after the last one read ("SELECT TOP 500 * ... ORDER BY
// VIPNo, RecID").
std::string allMembersPageSql(const std::string& table, bool first, long long lastVIPNo, long long lastRecID);

// The statements that copy the member in the current row of `member` with its child rows,
// read from the source side: the whole of one member's transaction. False with `error` when
// a child read failed (the statements then leave that child out).
bool allMembersStatements(host::Server& S, bool upload, db::Query& member, std::vector<std::string>& statements,
                          std::string& error);

}  // namespace loyalty

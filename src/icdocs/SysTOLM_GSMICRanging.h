#pragma once

namespace host {
struct Server;
}

namespace icdocs {

// Makes an item of the global stock master known to a company and branch (mode 1), or
// refreshes an item already ranged there (mode 2), in the head-office and the store
// database, or withdraws it from the branch at head office (mode 3, the branch's store
// following through an "STKMSD" trigger row), driven by the gicrg_ values of the Server. False with gicrg_ErrorText set when
// anything failed; a call that fails before its writes leaves both databases as they were.
bool gicrg_UpdateRange(host::Server& S);

}  // namespace icdocs

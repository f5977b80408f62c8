#pragma once
#include <string>

namespace host {

struct Server;

// The access rights of the server's user: definitions from the common database, then the
// group's and the user's own rows (user rows override group rows, which override "N").
void acc_LoadAllAccess(Server& S, const std::string& co, const std::string& branch, const std::string& user);
// False when there are no definitions or the read fails.
bool acc_LoadAccessGrid(Server& S);
void acc_LoadAccess(Server& S, const std::string& modCode);
bool acc_LoadGroupAccess(Server& S, const std::string& modCode);  // always true
bool acc_Load_RepAccess(Server& S);                                // always true

}  // namespace host

#pragma once
#include <string>

namespace host {

struct Server;

// Logs the Server into a company and branch of its store database: fresh in-memory tables
// and parameter arrays, the company and branch rows, the period of today, the shared
// branches, parameters and access rights, and the stock-balance interval. False (reason in
// LastErrorText, or after a report) when the company or branch cannot be read; the rest
// reports its own failures and does not fail the login.
bool Login_Company(Server& S, const std::string& co, const std::string& branch);

}  // namespace host

#pragma once
#include <string>

namespace host {

struct Server;

// Finds MSHelp16.cnf under the drive root (S.DriveRoot stands for "C:\") and reads it into
// S.Config; false when a folder or the file is missing.
bool sfg_ReadMachineConfig(Server& S);

// The system's connection string for a connector keyword and four values.
std::string sfg_ConnectionString(const std::string& connector, const std::string& host, const std::string& dbName,
                                 const std::string& user, const std::string& pswd);

}  // namespace host

/*
 * Picks a connection string layout by connector keyword and fills in the trimmed host, database,
 * user and password. The keyword is compared exactly, including case and blanks, and one that
 * matches no branch is itself used as the provider name.
 */
#include "host/config/Config.h"

#include "platform/os/Format.h"

namespace host {

std::string sfg_ConnectionString(const std::string& connector, const std::string& host, const std::string& dbName,
                                 const std::string& user, const std::string& pswd) {
    const std::string h = os::trim(host), d = os::trim(dbName), u = os::trim(user), p = os::trim(pswd);
    if (connector == "SQLODBC") {
        // Integrated login is chosen only when user and password are both blank; with just one of
        // them given, the SQL login form below is used.
        if (u.empty() && p.empty())
            return "Driver={ODBC Driver 18 for SQL Server};Trusted_Connection=Yes;Initial Catalog=" + d +
                   ";Keep Alive=Yes;Connection Timeout=60;Server=" + h + ";Encrypt=Optional;";
        return "Driver={ODBC Driver 18 for SQL Server};Uid=" + u + ";Pwd=" + p +
               ";Trusted_Connection=No;Initial Catalog=" + d + ";Keep Alive=Yes;Connection Timeout=60;Server=" + h +
               ";Encrypt=Optional;";
    }
    // The keyword is not the provider name: "SQLOLEDB" selects MSOLEDBSQL, while "OLEDB" further
    // down selects SQLOLEDB.
    if (connector == "SQLOLEDB")
        return "Provider=MSOLEDBSQL;Persist Security Info=True;User ID=" + u + ";Password=" + p +
               ";Initial Catalog=" + d + ";Keep Alive=Yes;Connection Timeout=60;Command Timeout=0;Data Source=" + h +
               ";Encrypt=Optional;";
    if (connector == "SQLNCLI")
        return "Provider=SQLNCLI11;Persist Security Info=True;User ID=" + u + ";Password=" + p +
               ";Initial Catalog=" + d + ";Keep Alive=Yes;Connection Timeout=60;Data Source=" + h +
               ";Encrypt=Optional;";
    if (connector == "OLEDB")
        return "Provider=SQLOLEDB;Persist Security Info=True;User ID=" + u + ";Password=" + p +
               ";Initial Catalog=" + d + ";Keep Alive=Yes;Connection Timeout=60;Data Source=" + h +
               ";Encrypt=Optional;";
    if (connector == "ADO")
        return "Data Source=" + h + ";Initial Catalog=" + d + ";User ID=" + u + ";Password=" + p +
               ";Encrypt=Optional;";
    // "SQLOLEDB.1" differs from "SQLOLEDB", so it ends up here and gives "Provider=SQLOLEDB.1".
    // This form has no Encrypt entry, which leaves that choice to the provider.
    return "Provider=" + os::trim(connector) + ";Persist Security Info=True;User ID=" + u + ";Password=" + p +
           ";Initial Catalog=" + d + ";Keep Alive=Yes;Connection Timeout=60;Command Timeout=0;Data Source=" + h + ";";
}

}  // namespace host

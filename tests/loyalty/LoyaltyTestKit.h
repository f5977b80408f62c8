#pragma once
// Rows for the loyalty tests: tables filled after their declared column types, read back as
// text, and a second store that shares the fixture's head office.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Server.h"
#include "support/TestSupport.h"

namespace loyaltytest {

namespace fs = std::filesystem;

// Set-up in SQLite's own dialect.
void script(const fs::path& db, const std::string& sql);

// The columns of a table in declared order, without RecID: name and declared type.
std::vector<std::pair<std::string, std::string>> columnsOf(const fs::path& db, const std::string& table);

// count rows of a table, every column filled after its type: texts carry the origin, the
// column and the row number (and a quote), integers and reals differ per row and column.
// A value in `fixed` (an SQL literal; "{i}" is replaced by the row number) wins.
void seedRows(const fs::path& db, const std::string& table, int count, const std::string& origin,
              const std::map<std::string, std::string>& fixed = {});

// The listed columns (all but RecID when empty) of the rows matching `where`, one line per
// row, in a stable order.
std::string rowsOf(const fs::path& db, const std::string& table, const std::string& where = "",
                   std::vector<std::string> columns = {});
std::string count(const fs::path& db, const std::string& table, const std::string& where = "");

// A refusal: inserts into the table whose condition holds fail with the message.
void refuseInsert(const fs::path& db, const std::string& table, const std::string& when, const std::string& message);

// Connects `store` as the server of another store of the same head office: its own common and
// store databases, `headOffice`'s head-office database, served and logged in as co/branch.
void prepareStore(testsupport::ServerFixture& store, testsupport::ServerFixture& headOffice, const std::string& co,
                  const std::string& branch);

}  // namespace loyaltytest

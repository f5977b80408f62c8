#pragma once
// What the loyalty tests add to the table helpers: rows read back by column list, counts,
// refusals, and more stores on the fixture's head office.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/server/Server.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"

namespace loyaltytest {

namespace fs = std::filesystem;

using testsupport::columnsOf;
using testsupport::script;
using testsupport::seed;
using testsupport::tableRows;
using Values = std::map<std::string, std::string>;

std::string count(const fs::path& db, const std::string& table, const std::string& where = "");

// A refusal: inserts into the table whose condition holds fail with the message.
void refuseInsert(const fs::path& db, const std::string& table, const std::string& when, const std::string& message);

// Connects `store` as the server of another store of the same head office: its own common and
// store databases, `headOffice`'s head-office database (both through `store`'s backend),
// served and logged in as co/branch.
void prepareStore(testsupport::ServerFixture& store, testsupport::ServerFixture& headOffice, const std::string& co,
                  const std::string& branch);

}  // namespace loyaltytest

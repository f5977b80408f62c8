#pragma once
// Sites of the group for the inter-company tests: each store has its own database and its own
// server; every store's server reaches the one head office of the first site.
#include <map>
#include <optional>
#include <string>

#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "support/TriggerQueue.h"

namespace icdocstest {

// A store of company `co`, branch `branch`, whose server works against `headOffice`'s
// head-office database (itself when it is the head office's own site) through `backend`.
struct Site {
    Site(const std::string& co, const std::string& branch,
         testsupport::Backend backend = testsupport::Backend::Native);
    // Connects the three databases and logs in as the service pass does.
    void start(Site& headOffice);
    host::Server& S() { return f.S(); }

    std::string co, branch;
    testsupport::ServerFixture f;
};

// A company ("" branch) or branch parameter row of the store database.
void setParam(Site& site, const std::string& branch, int number, const std::string& value);

// One sales document in a store database: the header stored under `storedBranch` (raised by
// the site's own branch), `lines` lines (LineNo 1..n, stock code per line as given) and
// `serials` serial numbers on line 1.
struct SaleDoc {
    std::string txTp = "POSASL", docNo = "D1", account = "C7", storedBranch;
    std::vector<std::string> items = {"A", "B", "A"};
    std::vector<double> quantities;  // per line; 1 each when empty
    int serials = 2;
    std::string vatIndicator = "E";
    std::map<std::string, std::string> header;  // header values (SQL literals) in place of the defaults
};
void seedSale(Site& site, const SaleDoc& doc);

// A debtor of the site's company under its own branch; without `interCompany` the row takes
// the column's default.
void seedDebtor(Site& site, const std::string& account, const std::optional<std::string>& interCompany,
                const std::string& group, const std::string& icCO = "", const std::string& icBranch = "");

// The rows of a table a condition selects, the named columns only ("CO, Branch"), in the
// order they were written.
std::string writtenRows(const std::filesystem::path& db, const std::string& table, const std::string& columns,
                        const std::string& where = "");

}  // namespace icdocstest

/*
 * Sets up stores for the inter-company tests and reads back what the servers wrote. Constructing a
 * Site seeds its company and branch in its own store database; start then connects that store to a
 * head office and logs in. The seeding functions write straight to the store database and need no
 * login, so a test can put its documents in place before start. Values travel as SQL literals:
 * text passes through host::quoted, numbers go in as plain digits.
 */
#include "icdocs/IcDocsKit.h"

#include <sstream>

#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/TDocDetails.h"
#include "host/writers/TDocHeader.h"
#include "platform/os/Format.h"

namespace icdocstest {

using testsupport::exec;

Site::Site(const std::string& co_, const std::string& branch_, testsupport::Backend backend)
    : co(co_), branch(branch_), f(backend) {
    f.keepDatabasesOpen();
    testsupport::seedCompany(f.storeDb(), co, branch);
}

// Uses co and branch as they stand at the call, so a test can change site.branch and start again
// to log in as another branch over the same store database.
void Site::start(Site& headOffice) {
    f.connectAsStoreOf(headOffice.f, co, branch);
    f.login(co, branch);
    // A fixed serial lets tests compare rows that record the machine, such as RecvMacID in
    // STKGLog, with a constant.
    f.S().VolumeSerialNo = "5A1B-77C2";
}

// A plain insert: a second call for the same branch and number does not replace the first value.
void setParam(Site& site, const std::string& branch, int number, const std::string& value) {
    exec(site.f.storeDb(), "INSERT INTO SYSParameter (CO, Branch, ModCode, ParamNo, ParamValue) VALUES (" +
                               host::quoted(site.co) + ", " + host::quoted(branch) + ", '', " + std::to_string(number) + ", " +
                               host::quoted(value) + ")");
}

namespace {

// The writers' number columns are numbers at the store too: every one the test does not set
// takes 1.25 (whole numbers 3).
template <class Row>
std::map<std::string, std::string> withNumbers(std::map<std::string, std::string> values,
                                               std::span<const host::RecordColumn<Row>> columns) {
    for (const auto& c : columns) {
        // Text columns get no entry. Any field that is neither text nor double counts as a whole
        // number below.
        if (std::holds_alternative<std::string Row::*>(c.field)) continue;
        // emplace leaves an existing key alone, so a value the caller supplied wins over the
        // filler.
        values.emplace(c.name, std::holds_alternative<double Row::*>(c.field) ? "1.25" : "3");
    }
    return values;
}

}  // namespace

void seedSale(Site& site, const SaleDoc& doc) {
    const std::string stored = doc.storedBranch.empty() ? site.branch : doc.storedBranch;
    auto q = [](const std::string& v) { return host::quoted(v); };
    std::map<std::string, std::string> header = doc.header;
    // insert skips keys already present, so doc.header overrides these defaults: a TranDate of
    // '2026/03/14' given there stays. Branch is where the document is stored, SourceBranch the
    // site that raised it; they differ when storedBranch is set.
    header.insert({{"CO", q(site.co)}, {"Branch", q(stored)}, {"SourceBranch", q(site.branch)},
                   {"Account", q(doc.account)}, {"TxTp", q(doc.txTp)}, {"DocNo", q(doc.docNo)},
                   {"VATIndicator", q(doc.vatIndicator)}, {"DetailLines", std::to_string(doc.items.size())},
                   {"TranDate", "'2026/03/13'"}});
    testsupport::seed(site.f.storeDb(), "DOCHeader",
                      withNumbers<host::DocHeaderFields>(std::move(header), host::TDocHeader::columns()), 1, "sale");
    for (std::size_t i = 0; i < doc.items.size(); ++i) {
        // When quantities is not empty it needs an entry for each item, since the index is
        // unchecked.
        double qty = doc.quantities.empty() ? 1 : doc.quantities[i];
        // Line amounts scale with quantity and agree with each other: for 2 units, 20.02 exclusive
        // plus 3 VAT gives 23.02 inclusive.
        testsupport::seed(site.f.storeDb(), "DOCDetails",
                          withNumbers<host::DocDetailsFields>({{"CO", q(site.co)}, {"Branch", q(stored)}, {"Account", q(doc.account)},
                           {"TxTp", q(doc.txTp)}, {"DocNo", q(doc.docNo)}, {"LineNo", std::to_string(i + 1)},
                           {"StockCode", q(doc.items[i])}, {"LinkCode", "''"}, {"Quantity", std::to_string(qty)},
                           {"Units", "1"}, {"LineTotalExcl", std::to_string(qty * 10.01)},
                           {"LineTotalIncl", std::to_string(qty * 11.51)}, {"LineVAT", std::to_string(qty * 1.5)},
                           {"Description1", q("Sold " + doc.items[i])}},
                                                              host::TDocDetails::columns()),
                          1, "line" + std::to_string(i + 1));
    }
    if (doc.serials > 0)
        testsupport::seed(site.f.storeDb(), "DOCSerials",
                          {{"CO", q(site.co)}, {"Branch", q(stored)}, {"Account", q(doc.account)},
                           {"TxTp", q(doc.txTp)}, {"DocNo", q(doc.docNo)}, {"LineNo", "1"},
                           {"StockCode", q(doc.items[0])}, {"LinkCode", "''"}, {"Serialno", "'SN{i}'"}},
                          doc.serials, "serial");
}

void seedDebtor(Site& site, const std::string& account, const std::optional<std::string>& interCompany,
                const std::string& group, const std::string& icCO, const std::string& icBranch) {
    // The optional column and its value are both appended last under the same condition; they must
    // stay in step or the column and value counts differ.
    exec(site.f.storeDb(), std::string("INSERT INTO DEBMaster (CO, Branch, Account, Name, GroupCode, ICCompanyCode, "
                                       "ICBranchCode") +
                               (interCompany ? ", InterCompany" : "") + ") VALUES (" + host::quoted(site.co) + ", " +
                               host::quoted(site.branch) + ", " + host::quoted(account) + ", 'Debtor', " +
                               host::quoted(group) + ", " + host::quoted(icCO) + ", " + host::quoted(icBranch) +
                               (interCompany ? ", " + host::quoted(*interCompany) : "") + ")");
}

std::string writtenRows(const std::filesystem::path& db, const std::string& table, const std::string& columns,
                        const std::string& where) {
    std::vector<std::string> names;
    std::stringstream list(columns);
    // Splits at every comma and trims, as "CO, Branch" would otherwise yield " Branch". An
    // expression containing a comma would be cut in two.
    for (std::string name; std::getline(list, name, ',');) names.push_back(os::trim(name));
    return testsupport::tableRows(db, table, where, names, testsupport::RowOrder::Written);
}

}  // namespace icdocstest

#pragma once
// The stock handlers' test kit: a head office and a store ready for stock triggers, one row of
// a wide layout table filled after the layout's kinds with the values a test names, and a
// table's layout columns read back as one text.
#include <filesystem>
#include <map>
#include <string>

#include "host/copy/Layouts.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "support/TriggerQueue.h"

namespace testsupport {

// One row of company "01", branch "001": every other column named after itself and the
// origin ("head Description1"), whole numbers 7, floating-point numbers 2.5, then the given
// values (SQL literals are not needed: each is quoted).
void putRow(const std::filesystem::path& db, const host::Layout& layout,
            const std::map<std::string, std::string>& values, const std::string& origin = "head");

// The layout's columns of the rows that meet the condition, in layout order, one line per
// row in a stable order; the excepted column is left out.
std::string layoutRows(const std::filesystem::path& db, const host::Layout& layout, const std::string& where,
                       const std::string& except = "");

// A head office and a store of company "01", branch "001": standard VAT 15%, three
// warehouses, two offline tills, the till triggers asked for (branch parameter 134 "Y").
class StockShop {
public:
    explicit StockShop(Backend backend = Backend::Native);

    // Connects and logs in as the service pass does before its trigger passes.
    void start();

    // Runs the head-office pass over one trigger and gives its outcome.
    TrigOutcome run(const std::string& txTp, const std::string& stockCode, const std::string& linkCode = "");

    std::string store(const std::string& sql) { return testsupport::queryRows(f.storeDb(), sql); }
    std::string tillRows() {
        return store("SELECT Status, Branch, TillNo, StockCode, SubAccount FROM SVRTrig WHERE TxTp = 'OTLSVR' "
                     "ORDER BY TillNo");
    }
    std::string audits() { return store("SELECT FormCode, FieldName, FieldDesc FROM SysAudit ORDER BY RecID"); }

    testsupport::ServerFixture f;
};

}  // namespace testsupport

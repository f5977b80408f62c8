/*
 * Fills rows shaped after a layout, reads them back, and drives single stock triggers through the
 * head-office pass. The shop's constructor only seeds the store database. Each run then connects
 * and logs in, queues its trigger in the head-office database, processes the queue and reads the
 * outcome from there, while effects on the store are read by separate queries.
 */
#include "support/StockRows.h"

#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace testsupport {

void putRow(const std::filesystem::path& db, const host::Layout& layout,
            const std::map<std::string, std::string>& values, const std::string& origin) {
    std::string names, row;
    for (const host::LayoutColumn& c : layout.columns) {
        std::string name(c.name), value;
        // The first match wins: a value the test names comes before the company and branch
        // defaults, and these before the column's kind, so a test can put a row in another branch
        // by naming Branch.
        if (auto it = values.find(name); it != values.end()) value = it->second;
        else if (name == "CO") value = "01";
        else if (name == "Branch") value = "001";
        else if (c.kind == host::ColumnKind::Integer) value = "7";
        else if (c.kind == host::ColumnKind::Number) value = "2.5";
        else value = origin + " " + name;
        names += (names.empty() ? "" : ", ") + name;
        row += (row.empty() ? "" : ", ") + host::quoted(value);
    }
    script(db, "INSERT INTO " + std::string(layout.table) + " (" + names + ") VALUES (" + row + ")");
}

std::string layoutRows(const std::filesystem::path& db, const host::Layout& layout, const std::string& where,
                       const std::string& except) {
    std::string names;
    for (const host::LayoutColumn& c : layout.columns)
        if (!os::equalsNoCase(c.name, except)) names += (names.empty() ? "" : ", ") + std::string(c.name);
    // Sorting by the very columns that are read means that rows which tie are identical, so the
    // text does not depend on the order of writing.
    return queryRows(db, "SELECT " + names + " FROM " + std::string(layout.table) + " WHERE " + where + " ORDER BY " +
                          names);
}

StockShop::StockShop(Backend backend) : f(backend) {
    seedCompany(f.storeDb(), "01", "001");
    exec(f.storeDb(), "INSERT INTO SYSParameter (CO, Branch, ModCode, ParamNo, ParamValue) VALUES "
                      "('01', '', '', 1, '15'), ('01', '001', '', 134, 'Y')");
    exec(f.storeDb(), "INSERT INTO SysTax (TaxCode, TaxRate) VALUES ('S', 15), ('Z', 0), ('E', 0)");
    exec(f.storeDb(), "INSERT INTO SysWH (CO, Branch, WH) VALUES ('01','001','W2'), ('01','001','W1'), "
                      "('01','001','W3'), ('01','002','X9')");
    exec(f.storeDb(), "INSERT INTO POSTillMaster (CO, Branch, TillNo, OfflineTill) VALUES "
                      "('01','001','T1','Y'), ('01','001','T2','Y'), ('01','001','T3','N')");
}

void StockShop::start() {
    prepareController(f);
    f.login("01", "001");
    // What start-up reads from the machine and the window sets.
    f.S().ProgramUser = "ZODERO";
    f.S().VolumeSerialNo = "5A1B-77C2";
}

TrigOutcome StockShop::run(const std::string& txTp, const std::string& stockCode, const std::string& linkCode) {
    start();
    Trig t;
    t.TxTp = txTp;
    t.StockCode = stockCode;
    t.LinkCode = linkCode;
    // The trigger must be queued before the pass runs; its id then picks out this outcome among
    // those of earlier runs.
    long long id = addTrigger(f.headDb(), t);
    host::Process_Remote_Triggers(f.S());
    return triggerOutcome(f.headDb(), id);
}

}  // namespace testsupport

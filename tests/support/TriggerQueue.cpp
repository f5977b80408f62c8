/*
 * Puts rows into SVRTrig and reads back what a controller pass left in them, working on the
 * database file through withDatabase and select, not through the server's own connections. A test
 * calls prepareController once, queues rows with addTriggers, runs a pass, then hands a returned
 * RecID to triggerOutcome. That RecID is the one link between the queued row and its outcome.
 */
#include "support/TriggerQueue.h"

#include "host/writers/SqlBatch.h"

namespace testsupport {

std::vector<long long> addTriggers(const std::filesystem::path& db, const std::vector<Trig>& rows) {
    using host::quoted;
    std::vector<long long> ids;
    withDatabase(db, [&](db::SqliteConnection& connection) {
        connection.begin();
        for (const Trig& t : rows) {
            std::string sql = "INSERT INTO SVRTrig (" + std::string(t.RecID ? "RecID, " : "") +
                              "Status, CO, Branch, TxTp, StockCode, LinkCode, DocNo, Account, Text1, ProcessDate, "
                              "ProcessTime, ProcessMacID, ReturnMsg, SubAccount, PriceCode, Text2) VALUES (" +
                              (t.RecID ? std::to_string(t.RecID) + ", " : "") + quoted(t.Status) + ", " +
                              quoted(t.CO) + ", " + quoted(t.Branch) + ", " + quoted(t.TxTp) + ", " +
                              quoted(t.StockCode) + ", " + quoted(t.LinkCode) + ", " + quoted(t.DocNo) + ", " +
                              quoted(t.Account) + ", " + quoted(t.Text1) + ", " + quoted(t.ProcessDate) + ", " +
                              quoted(t.ProcessTime) + ", " + quoted(t.ProcessMacID) + ", " + quoted(t.ReturnMsg) +
                              ", " + quoted(t.SubAccount) + ", " + quoted(t.PriceCode) + ", " + quoted(t.Text2) + ")";
            connection.execute(sql);
            // Takes the highest RecID as the row just inserted, so an explicit RecID has to exceed
            // those already in the table: with 5 present, queueing 9 returns 9.
            ids.push_back(std::stoll(*connection.query("SELECT MAX(RecID) FROM SVRTrig").rows.at(0).at(0)));
        }
        connection.commit();
    });
    return ids;
}

long long addTrigger(const std::filesystem::path& db, const Trig& row) { return addTriggers(db, {row}).at(0); }

TrigOutcome triggerOutcome(const std::filesystem::path& db, long long recID) {
    auto rs = select(db, "SELECT Status, ReturnMsg, ProcessMacID, ProcessUser, SAPRetnCode, APIRequest, APIResponse "
                         "FROM SVRTrig WHERE RecID = " + std::to_string(recID));
    // A RecID with no row gives an outcome of empty strings, the same as a row whose columns are
    // all null.
    if (rs.rows.empty()) return {};
    auto cell = [&](std::size_t i) { return rs.rows[0][i].value_or(""); };
    // Filled by position, so the SELECT list and TrigOutcome's members must keep the same order.
    return {cell(0), cell(1), cell(2), cell(3), cell(4), cell(5), cell(6)};
}

void prepareController(ServerFixture& f) {
    f.connect();
    host::Server& S = f.S();
    // Set directly, without login(); the values match Trig's default CO and Branch.
    S.ServiceCO = S.LoginCO = "01";
    S.ServiceBranch = S.LoginBranch = "001";
    S.HQHost = "hqhost";
    S.HQDBase = "hqdb";
    S.VlxHost = "storehost";
    S.VlxDBase = "storedb";
}

}  // namespace testsupport

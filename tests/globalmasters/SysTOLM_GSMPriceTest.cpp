/*
 * These tests run a queued price trigger for one key, KIT1/EA with price code 01, and check when
 * head office's price may enter the store. A table of cases varies the store's existing price and
 * the failures to provoke, and each case works on a fresh ServerFixture. After
 * Process_Remote_Triggers the trigger's status and message are checked first. Then either the
 * store's prices must be unchanged and the audit empty, or the new price must be there with one
 * audit row.
 */
#include <gtest/gtest.h>

#include "host/queue/SysTOLMControl.h"
#include "host/server/Server.h"
#include "support/ReadBack.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "support/TriggerQueue.h"

using namespace host;
using testsupport::queryRows;
using testsupport::script;
using testsupport::ServerFixture;

namespace {

// Reads the whole price table without a filter, so a row written under a wrong key is noticed too.
std::string prices(const std::filesystem::path& db) { return testsupport::rowsWhere(db, "GSMPrice", ""); }

}  // namespace

// Head office's price only fills a key the store has no price for, or a price of 0; the
// store's own price is never overwritten.
TEST(GSMPrice, HeadOfficesPriceFillsOnlyAnEmptyOrZeroStorePrice) {
    struct Case {
        // The store price is kept as text because it is pasted into the INSERT. That also
        // separates "0", a row with a price of zero, from an empty text, which means no row at
        // all.
        std::string name;
        std::string store;  // the store's row of the key, or none
        std::string setUp;  // SQLite set-up of the store
        std::string status, message;
        bool written;
        std::string logged = "";  // a log line the case must leave
    };
    // A store price of its own is not an error: the trigger still ends with status 9 and the
    // success message, only nothing is written. The last two cases start from a price of 0, which
    // would be filled if nothing failed.
    const std::vector<Case> cases = {
        {"store price of its own", "12.50", "", "9", "Processed Successfully - Stock Code : KIT1 [EA]", false},
        {"store price of zero", "0", "", "9", "Processed Successfully - Stock Code : KIT1 [EA]", true},
        {"no store price", "", "", "9", "Processed Successfully - Stock Code : KIT1 [EA]", true},
        {"head office lacks the key", "0", "head:DELETE FROM GSMPrice WHERE PriceCode = '01'", "2",
         "[SysTOLM_GSMPrice - gsmsp_GetSourceData] : Source Data NOT FOUND", false,
         "[STKSP] - Source Data not Found : [KIT1/EA] - 01"},
        {"store refuses the price", "0",
         "store:CREATE TRIGGER Refuse BEFORE INSERT ON GSMPrice BEGIN SELECT RAISE(ABORT, 'price refused'); END", "2",
         "price refused", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerFixture f;
        // Price code 02 is never asked for. It is there to show that only the key named by the
        // trigger is copied, not all prices of the item.
        script(f.headDb(),
               "INSERT INTO GSMPrice (StockCode, LinkCode, PriceCode, Description, FromDate, Excl, Incl, "
               "Mup, Defaultgp, DTOUser) VALUES "
               "('KIT1', 'EA', '01', 'Retail', '2026/01/01', 129.95, 149.44, 44.47, 30, 'HO'),"
               "('KIT1', 'EA', '02', 'Trade', '2026/01/01', 109.95, 126.44, 22.24, 20, 'HO')");
        if (!c.store.empty())
            script(f.storeDb(),
                   "INSERT INTO GSMPrice (StockCode, LinkCode, PriceCode, Description, Excl) VALUES "
                   "('KIT1', 'EA', '01', 'Store', " +
                       c.store + ")");
        if (!c.setUp.empty())
            script(c.setUp.rfind("head:", 0) == 0 ? f.headDb() : f.storeDb(), c.setUp.substr(c.setUp.find(':') + 1));
        // Taken once the store's price and the set-up are in place, so that it holds exactly what
        // an unwritten case must leave.
        std::string before = prices(f.storeDb());
        testsupport::prepareController(f);
        f.S().CompanyParams[65] = "G";
        testsupport::Trig t;
        t.TxTp = "STKSP";
        t.StockCode = "KIT1";
        t.LinkCode = "EA";
        t.PriceCode = "01";
        long long row = testsupport::addTrigger(f.headDb(), t);

        Process_Remote_Triggers(f.S());

        testsupport::TrigOutcome out = testsupport::triggerOutcome(f.headDb(), row);
        EXPECT_EQ(out.Status, c.status);
        EXPECT_EQ(out.ReturnMsg.rfind(c.message, 0), 0u) << out.ReturnMsg;
        if (!c.logged.empty()) { EXPECT_TRUE(f.view().logged(c.logged)); }
        // When the insert is refused, the store's old row with price 0 must still be there, so
        // replacing a price may not lose the old one on failure. The remaining checks apply to
        // written cases only and are skipped.
        if (!c.written) {
            EXPECT_EQ(prices(f.storeDb()), before);
            EXPECT_EQ(testsupport::scalar(f.storeDb(), "SELECT COUNT(*) FROM SysAudit"), "0");
            continue;
        }
        // Head office's row for the key, and nothing of the store's old one.
        script(f.headDb(), "DELETE FROM GSMPrice WHERE PriceCode = '02'");
        // Head office's 02 row is removed first because the store should hold 01 alone. Equal
        // tables then also prove that the store's description "Store" has given way to "Retail".
        EXPECT_EQ(prices(f.storeDb()), prices(f.headDb()));
        db::ResultSet audit = testsupport::select(f.storeDb(), "SELECT * FROM SysAudit");
        ASSERT_EQ(audit.rows.size(), 1u);
        // The old value is 0 whether the store had a price of 0 or no row. The new value is the
        // Excl price, 129.95, and not the Incl price of 149.44.
        const std::pair<const char*, std::string> expected[] = {{"ModCode", "GSM"},
                                                                {"FormCode", "GSMPRC"},
                                                                {"Account", "01"},
                                                                {"StockCode", "KIT1"},
                                                                {"LinkCode", "EA"},
                                                                {"FieldName", "PRICE"},
                                                                {"FieldDesc", "ADD/UPDATE SELLING PRICE : 01"},
                                                                {"OldValue", "0"},
                                                                {"NewValue", "129.95"},
                                                                {"OldText", ""},
                                                                {"NewText", ""},
                                                                {"DTODate", "2026/03/14"},
                                                                {"DTOTime", "10:30:00"},
                                                                {"DTOMacID", "TESTPC"}};
        testsupport::expectCells(audit, expected);
    }
}

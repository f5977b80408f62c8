#pragma once
// Trigger rows for tests that run the controller's passes over a ServerFixture.
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace testsupport {

// One SVRTrig row to queue; company "01", branch "001", pending unless told otherwise.
struct Trig {
    std::string TxTp = "";
    std::string Status = "0";
    std::string CO = "01";
    std::string Branch = "001";
    std::string StockCode = "", LinkCode = "", DocNo = "", Account = "", Text1 = "";
    std::string ProcessDate = "", ProcessTime = "", ProcessMacID = "", ReturnMsg = "";
    std::string SubAccount = "";
    long long RecID = 0;  // 0: the database numbers the row
    std::string PriceCode = "";
    std::string Text2 = "";
};

// Inserts the rows in one transaction; returns their RecIDs in order.
std::vector<long long> addTriggers(const std::filesystem::path& db, const std::vector<Trig>& rows);
long long addTrigger(const std::filesystem::path& db, const Trig& row);

// The columns a pass writes back.
struct TrigOutcome {
    std::string Status, ReturnMsg, ProcessMacID, ProcessUser, SAPRetnCode, APIRequest, APIResponse;
};
TrigOutcome triggerOutcome(const std::filesystem::path& db, long long recID);

// Connects the fixture and sets what the service pass sets before the trigger passes: service
// and login company "01", branch "001", host and database names for the log lines.
void prepareController(ServerFixture& f);

}  // namespace testsupport

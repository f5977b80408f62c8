#pragma once
#include <string>

namespace host {

struct Server;

// The trigger queue controller. The service pass sets ServiceCO, ServiceBranch and the host
// and database names (ControllerState), connects both databases, logs into the company and
// then calls the head-office pass followed by the store pass:
//
//   Process_Remote_Triggers(S);   // SVRTrig of head office, on S.gData.RemoteDB
//   Process_Local_Triggers(S);    // SVRTrig of the store, on S.gData.Vorlane
//
// Each pass releases stale claims, claims up to 200 pending rows of the company and branch
// under a new process number, reads them back and dispatches each to the handler registered
// for its line of the dispatch tables (S.Handlers), writing the outcome into the row. A pass
// catches and logs its own failures; nothing leaves it.

// Trigger status codes.
inline constexpr const char* TrigPending = "0";
inline constexpr const char* TrigClaimed = "P";
inline constexpr const char* TrigProcessed = "9";
inline constexpr const char* TrigFailed = "2";
inline constexpr const char* TrigBlankTxTp = "1";
inline constexpr const char* TrigNotCatered = "5";

void Process_Remote_Triggers(Server& S);
void Dispatch_Remote_Triggers(Server& S);
// Writes the outcome into one head-office row claimed by this cycle; false when the
// statement failed or the row was no longer this cycle's claim.
bool Update_Remote_Trigger(Server& S, const std::string& xStatus, const std::string& xMessage, long long xRecID,
                           const std::string& xAPIRequest, const std::string& xAPIResponse);

// Writes `xAPIResponse` into the head-office row being run (RemoteTrigger) at once, in a statement
// and transaction of its own, while the row is still this cycle's claim: for what a handler must
// not lose with a lost write-back of the outcome, written before the work it records. False with
// the reason in `failure` when the statement failed or the claim was lost; a database out of
// reach or busy is kept by the link as for any call of the row.
bool recordInClaimedRemoteRow(Server& S, const std::string& xAPIResponse, std::string& failure);

void Process_Local_Triggers(Server& S);
void Dispatch_Local_Triggers(Server& S);
bool Update_Local_Trigger(Server& S, const std::string& xStatus, const std::string& xMessage, long long xRecID,
                          const std::string& xAPIRequest, const std::string& xAPIResponse);

}  // namespace host

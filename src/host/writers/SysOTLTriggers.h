#pragma once
#include <string>
#include <vector>

namespace host {

struct Server;

// Pending "OTLSVR" trigger rows in the store's own queue, one per offline till, telling the
// tills of a branch which action to take (OTLTrigger.SubAccount). The trigger passes never
// claim these rows; the tills do.

// Empties OTLTrigger; TxTp "OTLSVR", AllBranches "N", RetryCnt 0.
void otltrig_Clear(Server& S);

// Validates OTLTrigger (false, with the message in ErrorText and LastErrorText, when the
// company, the branch in single-branch mode, the type or the action is blank), then writes
// the rows of the branch, or of every branch but head office when AllBranches is "Y".
// True once validation passed, whatever the reads and writes met: the offline tills are a
// by-product and never fail the caller's work.
bool otltrig_Create_Triggers(Server& S);

// The company's branches other than head office, in branch order, from the store database.
bool otltrig_Read_Branches(Server& S, std::vector<std::string>& branches);

// The offline tills of one branch, in till order.
bool otltrig_Read_Offline_Tills(Server& S, const std::string& branch, std::vector<std::string>& tills);

// Writes one row per till of the branch in one store transaction. The caller's pending
// statements in batch 1 are set aside for the run and given back afterwards.
bool otltrig_Write_SVRTrig(Server& S, const std::string& branch, const std::vector<std::string>& tills);

}  // namespace host

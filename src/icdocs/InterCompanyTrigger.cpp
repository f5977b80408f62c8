/*
 * Fills a trigger writer with the partner's details and those of the trigger being handled, and
 * hands back the INSERT it generates without running it.
 */
#include "icdocs/InterCompanyTrigger.h"

#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/Log.h"
#include "host/writers/TSvrTrig.h"

namespace icdocs {

bool interCompanyTrigger(host::Server& S, const std::string& co, const std::string& branch, const std::string& txTp,
                         const std::string& shareBranch, std::string& sql) {
    host::TriggerRecord& T = S.LocalTrigger;
    S.LastErrorText.clear();
    host::TSvrTrig trig(S, S.gData.Vorlane.get());
    trig.Prepare();
    // The fields are assigned between Prepare and GenerateSQL: the statement has to be generated
    // after the last of them is set.
    trig.zCO = co;
    trig.zBranch = branch;
    trig.zTxTp = txTp;
    trig.zAccount = T.Account;
    trig.zDocNo = T.DocNo;
    trig.zText1 = T.CO;
    trig.zText2 = T.Branch;
    trig.zStockCode = T.TxTp;
    trig.zCreateDate = host::sfg_GetToday(S, 0);
    trig.zCreateTime = host::sfg_GetTimeNow(S);
    trig.zCreateUser = S.ProgramUser;
    trig.zCreateMacID = S.MachineMAC;
    const std::string result = trig.GenerateSQL();
    // The result is a text, "0" for success; anything else goes into the message as it is. The
    // caller's sql is then left untouched.
    if (result != "0") {
        S.view().showMessage(S.LoginCO + " - " + " - " + shareBranch + " - " + T.Account);
        T.ReturnMsg = "[" + T.TxTp + "] - " + result;
        host::svr_WriteLog(S, T.ReturnMsg);
        return false;
    }
    sql = trig.zReturnSQL;
    return true;
}

}  // namespace icdocs

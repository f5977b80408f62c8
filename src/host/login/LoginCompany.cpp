#include "host/login/LoginCompany.h"

#include <limits>

#include "host/config/SysParameters.h"
#include "host/login/SysLoadData.h"
#include "host/login/SysLogIn.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "platform/os/Format.h"

namespace host {

namespace {

int periodOfToday(Server& S) {
    std::string today;
    try {
        today = sfg_GetToday(S, 0);
    } catch (const std::exception&) {
        // The server date could not be read and has been reported; documents of this login
        // then carry no period rather than stopping the service row.
        return 0;
    }
    return sld_GetPeriod(S, today);
}

// "SVR" parameter 2: seconds between stock-balance triggers. A value that is not a whole
// number of seconds that fits the interval queues none, as an empty one does.
int stockBalanceInterval(Server& S) {
    std::string value = os::trim(sld_GetParam(S, "SVR", 2));
    if (value.empty()) return 0;
    auto seconds = wholeNumber(value);
    if (!seconds || *seconds < std::numeric_limits<int>::min() || *seconds > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(*seconds);
}

}  // namespace

bool Login_Company(Server& S, const std::string& co, const std::string& branch) {
    sld_FreeGrids(S);
    sld_CreateGrids(S);
    S.resetLogin();
    S.LoginCO = co;
    S.LoginBranch = branch;

    bool found = sli_LoadCompany(S) && sli_LoadBranch(S);
    if (found) {
        S.LoginPeriod = periodOfToday(S);
        sli_SharedBranches(S);
        sli_LoadParameters(S);
        S.STKBLDInterval = stockBalanceInterval(S);
    }
    S.gData.vLoadQuery1.close();
    S.gData.vLoadQuery2.close();
    return found;
}

}  // namespace host

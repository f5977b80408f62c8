/*
 * Finds the period row of the login company that covers a date and returns its number, passing the
 * row's other details on through the shared work strings.
 */
#include "host/SysLookups.h"

#include "host/Server.h"
#include "host/SqlBatch.h"
#include "host/SystemError.h"
#include "host/Utilities.h"

namespace host {

int sld_GetPeriod(Server& S, const std::string& date) {
    sfg_ClearWorkVars(S, "");
    auto& q = S.gData.vLoadQuery1;
    try {
        // This query object is shared through S.gData, so it is closed before reuse, and again on
        // both the normal and the failing path.
        q.close();
        q.open(S.gData.Vorlane.get(),
               batchText({"SELECT * FROM SYSAP WITH (NOLOCK) ", " WHERE [CO] = " + quoted(S.LoginCO),
                          " AND [FromDate] <= " + quoted(date), " AND [ToDate] >= " + quoted(date)}));
        int period = 0;
        if (!q.eof()) {
            period = static_cast<int>(q.field("AP").asInteger());
            S.Work.WorkStr[1] = q.text("FromDate");
            S.Work.WorkStr[2] = q.text("ToDate");
            S.Work.WorkStr[3] = q.text("APActive");
            S.Work.WorkStr[4] = q.text("APOpen");
        }
        q.close();
        return period;
    } catch (const std::exception& e) {
        q.close();
        sfg_SystemError(S, "800009", std::string("SQL Error on Table: SYSAP :-\r") + e.what(), "SysLoadData",
                        "sld_GetPeriod");
        return 0;
    }
}

}  // namespace host

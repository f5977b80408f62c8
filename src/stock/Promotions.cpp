/*
 * Supplies the steps the promotion handlers share: keys, table descriptions, removal, number
 * checking and the notice to offline tills. The text from keyOf becomes the WHERE of table or
 * contractHeader, and removeAll turns a job's tables into deletes. numberFromDocNo belongs before
 * any change to the store, tellOfflineTills after it.
 */
#include "stock/Promotions.h"

#include "host/config/Grid.h"
#include "host/config/SysParameters.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/SysOTLTriggers.h"
#include "stock/PromotionLayouts.h"

namespace stock::promo {

std::string keyOf(const host::TriggerRecord& t, const std::string& numberColumn, const std::string& number) {
    std::vector<std::pair<std::string, std::string>> keys{{"CO", t.CO}, {"Branch", t.Branch}};
    if (!numberColumn.empty()) keys.emplace_back(numberColumn, number);
    return host::keyWhere(keys);
}

host::ReplaceTable table(const host::Layout& layout, const std::string& where, const std::string& readError) {
    host::ReplaceTable t;
    t.table = std::string(layout.table);
    t.where = where;
    t.columns = host::replaceColumns(layout);
    t.readError = readError;
    return t;
}

host::ReplaceTable contractHeader(const std::string& where, const std::string& readError) {
    host::ReplaceTable header = table(layouts::STKCprHdr, where, readError);
    for (host::ReplaceColumn& c : header.columns) {
        // The columns stay in the list and keep their place; only their value is set here instead
        // of taken from the source.
        if (c.name == "Source") c.fixed = "G";
        if (c.name == "OnlineRange") c.fixed = "N";
    }
    header.firstRowOnly = true;
    return header;
}

bool removeAll(host::Server& S, const host::ReplaceJob& job) {
    // The batch is shared through the server object, so it is emptied first; statements left by
    // earlier work would otherwise run with these deletes.
    host::sfg_ClearSQL(S);
    for (const host::ReplaceTable& t : job.tables) host::sfg_AddSQL(S, host::replaceDeleteSql(t));
    if (S.gData.vlx_ExecSQL(1)) return true;
    S.RemoteTrigger.ReturnMsg = host::tagged(S, " - Failed to delete old data") + "\r" + S.LastErrorText;
    return false;
}

bool numberFromDocNo(host::Server& S, const std::string& what) {
    host::TriggerRecord& t = S.RemoteTrigger;
    std::optional<long long> n = host::wholeNumber(t.DocNo);
    // Stored as a 32-bit number at both ends: anything else would be cut or refused after the
    // store's copy had gone.
    if (n && *n >= -2147483648LL && *n <= 2147483647LL) return true;
    // A DocNo of 2147483648 also ends here: it is whole, but one past the upper limit.
    t.ReturnMsg = host::tagged(S, " - " + what + " Number is not a whole number : '" + t.DocNo + "'");
    host::svr_WriteLog(S, t.ReturnMsg);
    return false;
}

void tellOfflineTills(host::Server& S, const std::string& action, const std::string& docNo,
                      const std::string& description) {
    if (host::sld_GetParam(S, "BRANCH", 134) != "Y") return;
    host::otltrig_Clear(S);
    host::OTLTriggerFields& o = S.OTLTrigger;
    // The company and branch come from the login, not from the trigger as in notifyOfflineTills.
    o.CO = S.LoginCO;
    o.Branch = S.LoginBranch;
    o.SubAccount = action;
    o.DocNo = docNo;
    o.Description1 = description;
    host::PassedOver tills(S.gData.Vorlane);  // the tills' rows never change the promotion's outcome
    host::otltrig_Create_Triggers(S);
}

}  // namespace stock::promo

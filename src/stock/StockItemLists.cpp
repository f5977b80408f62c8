/*
 * Builds the table descriptions and jobs for the item lists from the current trigger, and tells
 * the offline tills about a changed list. The handlers combine these: itemTable for each table,
 * itemJob around them, notifyOfflineTills once the store has changed.
 */
#include "stock/StockItemLists.h"

#include "host/config/SysParameters.h"
#include "host/server/Server.h"
#include "host/writers/SysOTLTriggers.h"

namespace stock {

host::ReplaceTable itemTable(const host::Server& S, std::string table, std::vector<host::ReplaceColumn> columns,
                             const std::string& readName, bool byLinkCode) {
    const host::TriggerRecord& T = S.RemoteTrigger;
    std::vector<std::pair<std::string, std::string>> key = {{"CO", T.CO}, {"Branch", T.Branch}, {"StockCode", T.StockCode}};
    // Without the link code the key covers the stock code's rows under every link code, for the
    // delete as well as the read.
    if (byLinkCode) key.emplace_back("LinkCode", T.LinkCode);
    host::ReplaceTable t;
    t.table = std::move(table);
    t.where = host::keyWhere(key);
    t.columns = std::move(columns);
    t.readError = host::tagged(S, " SQL Error Reading " + readName + " : " + T.StockCode + "/" + T.LinkCode + "\r");
    return t;
}

host::ReplaceJob itemJob(const host::Server& S, std::vector<host::ReplaceTable> tables,
                         host::WhenSourceEmpty whenEmpty) {
    host::ReplaceJob job;
    job.tables = std::move(tables);
    job.whenEmpty = whenEmpty;
    job.notFound =
        host::tagged(S, " - Source Data not Found : " + S.RemoteTrigger.StockCode + "/" + S.RemoteTrigger.LinkCode);
    return job;
}

bool notifyOfflineTills(host::Server& S, const std::string& action,
                        const std::function<void(host::OTLTriggerFields&)>& keys) {
    // A branch without offline tills has nothing to send, which counts as success.
    if (host::sld_GetParam(S, "BRANCH", 134) != "Y") return true;
    host::otltrig_Clear(S);
    host::OTLTriggerFields& t = S.OTLTrigger;
    t.CO = S.RemoteTrigger.CO;
    t.Branch = S.RemoteTrigger.Branch;
    t.StockCode = S.RemoteTrigger.StockCode;
    t.Description1 = S.RemoteTrigger.Description1;
    t.SubAccount = action;
    // Runs after the common fields are set, so the caller can add to them or override them.
    keys(t);
    return host::otltrig_Create_Triggers(S);
}

}  // namespace stock

/*
 * Reads a member with its categories and cards from the store, then queues the statements that
 * bring head office into line. Only the member row is required. Categories and cards are deleted
 * and inserted again, while the member is upserted by VIPNo. commitUpload ends the call, so
 * everything meant for head office must be queued before it.
 */
#include <exception>

#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyTransfer.h"
#include "loyalty/LoyaltyUpload.h"

namespace loyalty {

using records::Side;

// A member changed at this store replaces head office's member, categories and cards, and
// every other active store is told to fetch it ("VIPVMX").
bool vipmemup_Upload_Member(host::Server& S) {
    host::TriggerRecord& T = S.LocalTrigger;
    const std::string txTp = T.TxTp;
    const std::string where = memberCondition(T.Account);
    host::svr_WriteLog(S, "[" + txTp + "] - Account No: " + T.Account);

    db::Connection& store = S.gData.Vorlane.get();
    db::Query member, categories, cards;
    std::string error;
    if (!readRows(store, member, "POSVIPMembers", where, "SQL Error Reading : POSVIPMembers", error) ||
        !readRows(store, categories, "POSVIPMemCats", where, "SQL Error Reading : POSVIPMemCats", error) ||
        !readRows(store, cards, "POSVIPMemCards", where, "SQL Error Reading : POSVIPMemCards", error)) {
        return failRow(S, T, error);
    }
    if (member.recordCount() == 0) return failRow(S, T, "[" + txTp + "] - Source Data not Found");

    host::sfg_ClearSQL(S);
    try {
        // Queued before the inserts, so that rows removed at the store vanish at head office as
        // well and the new rows do not meet old ones of this member.
        host::sfg_AddSQL(S, "DELETE FROM GSMVIPMemCats " + where);
        host::sfg_AddSQL(S, "DELETE FROM GSMVIPMemCards " + where);
        // Head office keeps the company and branch the member joined at.
        host::Upsert upsert = records::upsertOn(records::Member, Side::HeadOffice, {"VIPNo"});
        upsert.keepLocal({"CO", "SourceBranch"});
        host::sfg_AddSQL(S, upsert.sql(member));
        // No company is fixed on the category and card upserts, while the download fixes CO to the
        // trigger's.
        host::Upsert category = records::upsertOn(records::MemberCategory, Side::HeadOffice, {"VIPNo"});
        for (categories.first(); !categories.eof(); categories.next()) host::sfg_AddSQL(S, category.insertSql(categories));
        host::Upsert card = records::upsertOn(records::MemberCard, Side::HeadOffice, {"VIPNo"});
        for (cards.first(); !cards.eof(); cards.next()) host::sfg_AddSQL(S, card.insertSql(cards));
    } catch (const std::exception& e) {
        // Without this the queued deletes could be left for a later batch to run.
        host::sfg_ClearSQL(S);
        return failRow(S, T, "[" + txTp + "] - Failed to add data\r" + e.what());
    }
    return commitUpload(S, FanOut::Member, "vipmemup_Write_BranchTriggers");
}

}  // namespace loyalty

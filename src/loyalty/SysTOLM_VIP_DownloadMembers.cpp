/*
 * Five head-office reads keyed by the account feed one batch of store statements. Only a missing
 * member row is an error; a member without categories, cards, documents or transactions is a
 * normal case. Categories and cards are deleted and inserted again, the member and its documents
 * are upserted, and the transactions go through addTxanReplacement. Status 9 is set only after the
 * batch has run.
 */
#include <exception>

#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyTransfer.h"

namespace loyalty {

using records::Side;

// A member changed at another store comes down from head office whole: the member, its
// categories and cards (under this store's company), its documents and every point
// transaction, in one store transaction.
bool vipmemdn_Download_Member(host::Server& S) {
    host::TriggerRecord& T = S.RemoteTrigger;
    const std::string txTp = T.TxTp;
    const std::string where = memberCondition(T.Account);
    host::svr_WriteLog(S, "[" + txTp + "] - Account No: " + T.Account);

    db::Connection& head = S.gData.RemoteDB.get();
    db::Query member, categories, cards, documents, txans;
    std::string error;
    if (!readRows(head, member, "GSMVIPMembers", where, "SQL Error Reading : GSMVIPMembers", error) ||
        !readRows(head, categories, "GSMVIPMemCats", where, "SQL Error Reading : GSMVIPMemCats", error) ||
        !readRows(head, cards, "GSMVIPMemCards", where, "SQL Error Reading : GSMVIPMemCards ", error) ||
        !readRows(head, documents, "GSMVIPDocs", where, "SQL Error Reading : GSMVIPDocs ", error) ||
        !readRows(head, txans, "GSMVIPTxan", where, "SQL Error Reading : GSMVIPTxan ", error)) {
        return failRow(S, T, error);
    }
    if (member.recordCount() == 0) return failRow(S, T, "[" + txTp + "] - Source Data not Found");

    host::sfg_ClearSQL(S);
    try {
        // The deletes are queued ahead of the inserts, so a category or card removed at the other
        // store goes away here too, even when head office returns no rows at all.
        host::sfg_AddSQL(S, "DELETE FROM POSVIPMemCats " + where);
        host::sfg_AddSQL(S, "DELETE FROM POSVIPMemCards " + where);
        host::sfg_AddSQL(S, records::upsertOn(records::Member, Side::Store, {"VIPNo"}).sql(member));
        host::Upsert category = records::upsertOn(records::MemberCategory, Side::Store, {"VIPNo"});
        category.fix("CO", T.CO);
        // A plain insert per row is enough, as the delete queued above has already removed the
        // member's categories.
        for (categories.first(); !categories.eof(); categories.next()) host::sfg_AddSQL(S, category.insertSql(categories));
        host::Upsert card = records::upsertOn(records::MemberCard, Side::Store, {"VIPNo"});
        card.fix("CO", T.CO);
        for (cards.first(); !cards.eof(); cards.next()) host::sfg_AddSQL(S, card.insertSql(cards));
        host::Upsert document = documentUpsert(Side::Store);
        for (documents.first(); !documents.eof(); documents.next()) host::sfg_AddSQL(S, document.sql(documents));
        std::vector<std::string> statements;
        // Takes all the member's transactions in one call, whichever document they belong to.
        addTxanReplacement(txans, Side::Store, statements);
        addToBatch(S, statements);
    } catch (const std::exception& e) {
        // The partly built batch may hold the deletes, which would strip the member if they ran
        // alone.
        host::sfg_ClearSQL(S);
        return failRow(S, T, "[" + txTp + "] - Failed to add data\r" + e.what());
    }
    if (!S.gData.vlx_ExecSQL(1)) return failRow(S, T, "[" + txTp + "] - Failed to add data");
    T.Status = "9";
    return true;
}

}  // namespace loyalty

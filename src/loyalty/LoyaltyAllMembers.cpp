#include "loyalty/LoyaltyAllMembers.h"

#include <exception>

#include "host/Log.h"
#include "host/Server.h"
#include "host/SqlBatch.h"
#include "host/SystemError.h"
#include "loyalty/LoyaltyTransfer.h"

namespace loyalty {

using records::Side;

namespace {

constexpr std::size_t PageRows = 500;
constexpr std::size_t ProgressEvery = 100;

// Which way a run copies, and what differs between the two ways.
struct Direction {
    Side source;
    Side target;
    std::string routinePrefix;  // the child readers' names in reports, less the child
};

const Direction Up{Side::Store, Side::HeadOffice, "vipmemua_Update_Member"};
const Direction Down{Side::HeadOffice, Side::Store, "vipmemda_Update_Member"};

db::Connection& connectionOf(host::Server& S, Side side) {
    return side == Side::Store ? S.gData.Vorlane.get() : S.gData.RemoteDB.get();
}

// The builders of one direction's statements, made once per run: a member's batch is built
// thousands of times.
struct MemberWriters {
    explicit MemberWriters(Side target)
        : member(records::upsertOn(records::Member, target, {"VIPNo"})),
          category(records::upsertOn(records::MemberCategory, target, {"VIPNo", "VIPCatCode"})),
          card(records::upsertOn(records::MemberCard, target, {"VIPNo", "OldCardNo"})),
          document(documentUpsert(target)),
          txan(txanInsert(target)) {
        // Head office takes the store's company and branch of the member; a store keeps its own.
        if (target == Side::Store) member.keepLocal({"CO", "SourceBranch"});
        if (target == Side::Store) category.updateJust({"CO", "DTODate", "DTOTime", "DTOUser", "DTOMacID"});
        else category.updateJust({"DTODate", "DTOTime", "DTOUser", "DTOMacID"});
        card.updateJust({"NewCardNo", "SourceBranch", "DTODate", "DTOTime", "DTOUser", "DTOMacID"});
    }
    host::Upsert member, category, card, document, txan;
};

// One member's statements; false with `error` when a child read failed.
bool addMember(host::Server& S, const Direction& way, const MemberWriters& writers, db::Query& member,
               std::vector<std::string>& out, std::string& error, std::string& failedTable, std::string& failedChild) {
    const std::string where = memberCondition(std::to_string(member.field("VIPNo").asInteger()));
    db::Connection& source = connectionOf(S, way.source);
    struct Child {
        const host::Layout& record;
        const char* name;  // in the routine and report names
        db::Query rows;
    };
    Child children[] = {{records::MemberCategory, "Cats", {}},
                        {records::MemberCard, "Cards", {}},
                        {records::Document, "Docs", {}},
                        {records::PointTxan, "Txans", {}}};
    for (Child& child : children) {
        std::string table = records::tableOn(child.record, way.source);
        if (!readRows(source, child.rows, table, where, "SQL Error Reading : " + table, error)) {
            failedTable = table;
            failedChild = child.name;
            return false;
        }
    }
    out.push_back(writers.member.sql(member));
    for (children[0].rows.first(); !children[0].rows.eof(); children[0].rows.next())
        out.push_back(writers.category.sql(children[0].rows));
    for (children[1].rows.first(); !children[1].rows.eof(); children[1].rows.next())
        out.push_back(writers.card.sql(children[1].rows));
    for (children[2].rows.first(); !children[2].rows.eof(); children[2].rows.next())
        out.push_back(writers.document.sql(children[2].rows));
    addTxanReplacement(children[3].rows, way.target, records::TxanKey::Document, writers.txan, out);
    return true;
}

}  // namespace

std::string allMembersPageSql(const std::string& table, bool first, long long lastVIPNo, long long lastRecID) {
    std::string sql = "SELECT TOP " + std::to_string(PageRows) + " * FROM " + table + " WITH (NOLOCK) ";
    if (!first) {
        std::string vip = host::quotedInteger(lastVIPNo);
        sql += "WHERE VIPNo > " + vip + " OR (VIPNo = " + vip + " AND RecID > " + host::quotedInteger(lastRecID) + ") ";
    }
    return sql + "ORDER BY VIPNo, RecID";
}

bool allMembersStatements(host::Server& S, bool upload, db::Query& member, std::vector<std::string>& statements,
                          std::string& error) {
    const Direction& way = upload ? Up : Down;
    std::string table, child;
    return addMember(S, way, MemberWriters(way.target), member, statements, error, table, child);
}

namespace {

bool copyAllMembers(host::Server& S, const Direction& way) {
    const bool upload = way.target == Side::HeadOffice;
    host::TriggerRecord& T = upload ? S.LocalTrigger : S.RemoteTrigger;
    const std::string tag = "[" + T.TxTp + "]";
    host::svr_WriteLog(S, tag + (upload ? " - Upload Member Data to GLOBAL" : " - DownLoad ALL members from GLOBAL"));
    const std::string table = records::tableOn(records::Member, way.source);
    db::Connection& source = connectionOf(S, way.source);
    const std::string progress = upload ? "Global Member Data Updates : " : "Global Member Download : ";

    std::size_t total = 0;
    std::string error;
    try {
        db::Query counted;
        counted.open(source, "SELECT COUNT(*) AS Members FROM " + table + " WITH (NOLOCK)");
        total = static_cast<std::size_t>(counted.field("Members").asInteger());
    } catch (const std::exception& e) {
        error = "SQL Error Reading : " + table + "\r" + e.what();
    }
    if (!error.empty()) return failRow(S, T, error);
    if (total == 0) return failRow(S, T, tag + " - Source Data not Found");

    const MemberWriters writers(way.target);
    db::Query page;
    std::size_t done = 0, leftOut = 0;
    long long lastVIPNo = 0, lastRecID = 0;
    for (bool first = true;; first = false) {
        try {
            page.open(source, allMembersPageSql(table, first, lastVIPNo, lastRecID));
        } catch (const std::exception& e) {
            return failRow(S, T, "SQL Error Reading : " + table + "\r" + e.what());
        }
        if (page.recordCount() == 0) break;
        for (page.first(); !page.eof(); page.next()) {
            lastVIPNo = page.field("VIPNo").asInteger();
            lastRecID = page.field("RecID").asInteger();
            host::sfg_ClearSQL(S);
            std::string failedTable, failedChild;
            std::vector<std::string> statements;
            bool built = false;
            try {
                built = addMember(S, way, writers, page, statements, error, failedTable, failedChild);
                addToBatch(S, statements);
            } catch (const std::exception& e) {
                error = tag + " - VIPNo " + std::to_string(lastVIPNo) + ": " + e.what();
            }
            bool written = false;
            if (!built) {
                host::sfg_ClearSQL(S);
                host::svr_WriteLog(S, error);
                if (upload && !failedTable.empty()) {
                    // The member is left out whole: written without a child it would lose rows at
                    // head office that the store still has.
                    host::sfg_SystemError(S, "999999",
                                          "SQL Error on Table: " + failedTable + " :-" + error.substr(error.find('\r')),
                                          host::QueryLibraryUnit, way.routinePrefix + failedChild);
                }
            } else {
                written = upload ? S.gData.rem_ExecSQL(1) : S.gData.vlx_ExecSQL(1);
            }
            if (!written) {
                if (!upload) {
                    // The members before this one stay written; a new trigger starts again.
                    T.ReturnMsg = built ? tag + " - Failed to add data" : error;
                    if (built) host::svr_WriteLog(S, T.ReturnMsg);
                    return false;
                }
                ++leftOut;
            }
            ++done;
            if (done % ProgressEvery == 0) host::svr_WriteLog(S, progress + std::to_string(done) + "/" + std::to_string(total));
        }
        page.close();
    }

    if (upload) {
        host::svr_WriteLog(S, "Global Member Data Updates - DONE : " + std::to_string(done) + "/" + std::to_string(total));
        host::svr_WriteLog(S, "Global Member Data Updates - Updating Member Categories");
        host::svr_WriteLog(S, "Global Member Data Updates - Updating Member Cards- DONE");
    } else {
        host::svr_WriteLog(S, progress + std::to_string(done) + "/" + std::to_string(total));
    }
    if (leftOut > 0) {
        // Every member that could be written is at head office; the row says how many were not.
        T.ReturnMsg = tag + " - Failed to add data: " + std::to_string(leftOut) + " of " + std::to_string(total) +
                      " members";
        host::svr_WriteLog(S, T.ReturnMsg);
        return false;
    }
    T.Status = "9";
    return true;
}

}  // namespace

bool uploadAllMembers(host::Server& S) { return copyAllMembers(S, Up); }
bool downloadAllMembers(host::Server& S) { return copyAllMembers(S, Down); }

}  // namespace loyalty

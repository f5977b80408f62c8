#include "loyalty/LoyaltyAllMembers.h"

#include <exception>

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/window/SystemError.h"
#include "host/writers/SqlBatch.h"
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

// A child table of one member that could not be read: the member goes without its rows.
struct ChildReadFailure {
    std::string routine;  // the child reader's name in a report
    std::string text;     // what the row and the log say
};

// One member's statements, with the rows of every child table that could be read; false
// when a child read failed (the failures say which).
bool addMember(host::Server& S, const Direction& way, const MemberWriters& writers, db::Query& member,
               std::vector<std::string>& out, std::vector<ChildReadFailure>& failures) {
    const std::string where = memberCondition(std::to_string(member.field("VIPNo").asInteger()));
    db::Connection& source = connectionOf(S, way.source);
    struct Child {
        const host::Layout& record;
        const char* name;        // in the routine and report names
        const char* downloadEnd; // the head-office texts of three children end in a blank
        db::Query rows;
        bool read = false;
    };
    Child children[] = {{records::MemberCategory, "Cats", "", {}},
                        {records::MemberCard, "Cards", " ", {}},
                        {records::Document, "Docs", " ", {}},
                        {records::PointTxan, "Txans", " ", {}}};
    const bool upload = way.target == Side::HeadOffice;
    for (Child& child : children) {
        std::string table = records::tableOn(child.record, way.source);
        std::string text = upload ? "SQL Error on Table: " + table + " :-" : "SQL Error Reading : " + table + child.downloadEnd;
        std::string error;
        child.read = readRows(source, child.rows, table, where, text, error);
        if (!child.read) failures.push_back({way.routinePrefix + child.name, error});
    }
    out.push_back(writers.member.sql(member));
    auto each = [](Child& child, auto&& add) {
        if (!child.read) return;
        for (child.rows.first(); !child.rows.eof(); child.rows.next()) add(child.rows);
    };
    each(children[0], [&](db::Query& rows) { out.push_back(writers.category.sql(rows)); });
    each(children[1], [&](db::Query& rows) { out.push_back(writers.card.sql(rows)); });
    each(children[2], [&](db::Query& rows) { out.push_back(writers.document.sql(rows)); });
    if (children[3].read) addTxanReplacement(children[3].rows, way.target, writers.txan, out);
    return failures.empty();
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
    std::vector<ChildReadFailure> failures;
    if (addMember(S, way, MemberWriters(way.target), member, statements, failures)) return true;
    error = failures.front().text;
    return false;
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
    db::Query counted;
    const host::ReadStatus count =
        host::readQuery(counted, source, "SELECT COUNT(*) AS Members FROM " + table + " WITH (NOLOCK)",
                        [&](db::Query& q) { total = static_cast<std::size_t>(q.field("Members").asInteger()); });
    if (!count) return failRow(S, T, "SQL Error Reading : " + table + "\r" + count.message);
    if (total == 0) return failRow(S, T, tag + " - Source Data not Found");

    const MemberWriters writers(way.target);
    db::Query page;
    std::size_t done = 0, leftOut = 0;
    std::string readFailure;
    long long lastVIPNo = 0, lastRecID = 0;
    for (bool first = true;; first = false) {
        const host::ReadStatus read =
            host::readQuery(page, source, allMembersPageSql(table, first, lastVIPNo, lastRecID));
        if (!read) return failRow(S, T, "SQL Error Reading : " + table + "\r" + read.message);
        if (page.recordCount() == 0) break;
        for (page.first(); !page.eof(); page.next()) {
            lastVIPNo = page.field("VIPNo").asInteger();
            lastRecID = page.field("RecID").asInteger();
            host::sfg_ClearSQL(S);
            std::vector<std::string> statements;
            std::vector<ChildReadFailure> failures;
            std::string buildError;
            try {
                addMember(S, way, writers, page, statements, failures);
                addToBatch(S, statements);
            } catch (const std::exception& e) {
                buildError = tag + " - VIPNo " + std::to_string(lastVIPNo) + ": " + e.what();
            }
            // The member is still written, without the rows of a child that could not be read;
            // the row ends failed with the first such read's text.
            for (const ChildReadFailure& failure : failures) {
                host::svr_WriteLog(S, failure.text);
                if (upload) host::sfg_SystemError(S, "999999", failure.text, host::QueryLibraryUnit, failure.routine);
                if (readFailure.empty()) readFailure = failure.text;
            }
            bool written = false;
            if (!buildError.empty()) {
                host::sfg_ClearSQL(S);
                host::svr_WriteLog(S, buildError);
            } else {
                written = upload ? S.gData.rem_ExecSQL(1) : S.gData.vlx_ExecSQL(1);
            }
            if (!written) {
                if (!upload) {
                    // The members before this one stay written; a new trigger starts again.
                    T.ReturnMsg = buildError.empty() ? tag + " - Failed to add data" : buildError;
                    if (buildError.empty()) host::svr_WriteLog(S, T.ReturnMsg);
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
    if (!readFailure.empty()) {
        T.ReturnMsg = readFailure;
        return false;
    }
    T.Status = "9";
    return true;
}

}  // namespace

bool uploadAllMembers(host::Server& S) { return copyAllMembers(S, Up); }
bool downloadAllMembers(host::Server& S) { return copyAllMembers(S, Down); }

}  // namespace loyalty

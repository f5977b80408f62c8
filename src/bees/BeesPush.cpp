/*
 * Holds the steps that BEES units share between reading the store and leaving an outcome. A unit
 * reads with readRows, hands its codes to runPaths, and the matching path calls send with its
 * payload. T refers to the server's LocalTrigger, so messages, trace and status land in that row
 * directly. Failures in reading, sending or date conversion go through fail, whose false travels
 * back up as the unit's result.
 */
#include "bees/BeesPush.h"

#include <cmath>

#include "host/login/SysLoadData.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "platform/os/Format.h"

namespace bees {

std::string itemKey(const std::string& stockCode, const std::string& linkCode) {
    return linkCode.empty() ? stockCode : linkCode;
}

std::string itemKey(const db::Query& q) { return itemKey(q.text("StockCode"), q.text("LinkCode")); }

int wholeNumber(double value) {
    double t = std::trunc(value);
    // Written as a negation so that NaN, which fails every comparison, also ends here and never
    // reaches the cast. 3000000000 gives 2147483647, and -2.7 gives -2.
    if (!(t < 2147483647.0)) return 2147483647;
    if (t < -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(t);
}

BeesUnit::BeesUnit(host::Server& server) : S(server), T(server.LocalTrigger) {}

bool BeesUnit::typeIs(const char* code) const { return os::upper(T.TxTp) == code; }

bool BeesUnit::runPaths(std::initializer_list<Path> paths) {
    bool ok = true;
    for (const Path& p : paths)
        if (typeIs(p.code) && !p.run()) ok = false;
    if (ok) T.Status = "9";
    return ok;
}

bool BeesUnit::send(const SendStep& step, const Json& payload) {
    TBeesAPI api(S);
    applyCompanySettings(S, api);
    if (!api.GenerateToken()) return fail(step.tokenFailure + api.LastErrorMessage());
    if (!api.Relay(step.operation, payload)) return fail(step.operationFailure + api.LastErrorMessage());
    T.ReturnMsg = "Trace #Id:" + api.TraceId();
    T.APIRequest = api.LastPayload();
    T.APIResponse = api.LastResponse();
    return true;
}

bool BeesUnit::readRows(db::Query& query, const std::string& sql, const std::string& notFound,
                        const std::string& readError) {
    const host::ReadStatus read = host::readQuery(query, S.gData.Vorlane, sql);
    if (!read) return fail(readError + read.message);
    if (!notFound.empty() && query.eof()) return fail(notFound);
    return true;
}

bool BeesUnit::offsetDateTime(const std::string& date, const std::string& time, const std::string& what,
                              std::string& out) {
    out = host::sfg_ISODateTimeOffset(date, time);
    // A converted value such as 2024-01-31T08:00:00+02:00 has 25 characters with the T at index
    // 10; other shapes are taken as a failed conversion.
    if (out.size() == 25 && out[10] == 'T') return true;
    return fail("Invalid date or time in " + what + ": '" + date + "' '" + time + "'");
}

bool BeesUnit::readContainer(const std::string& containerId, const std::string& stockCode, const std::string& where,
                             std::string& unread) {
    unread.clear();
    // Cleared first, so that an error left by an earlier read is not taken for a failure of this
    // one.
    S.LastErrorText.clear();
    if (host::sld_GetUOMContainer(S, containerId)) return true;
    if (!S.LastErrorText.empty())
        unread = "Failed to read container " + containerId + " of item " + stockCode + where + ": " + S.LastErrorText;
    return false;
}

bool BeesUnit::fail(const std::string& text, host::LogDir dir) {
    T.ReturnMsg = text;
    host::svr_WriteLog(S, text, host::LogKind::Error, dir);
    return false;
}

}  // namespace bees

#include "host/queue/PassClock.h"

#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace host {

namespace {

constexpr long long DaySecs = 24 * 3600;

long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// The lead as whole days and the seconds left over (0 up to a day).
struct Lead {
    explicit Lead(long long secs) : days(floorDiv(secs, DaySecs)), rest(secs - days * DaySecs) {}
    long long days, rest;
    // From this local time of day on, the server's date is already a day further than at the
    // day's start (none when rest is 0).
    long long rollsAt() const { return DaySecs - rest; }
};

}  // namespace

std::string serverDate(const os::LocalDateTime& local, long long leadSecs) {
    return os::formatDate(os::dateTimeAt(os::secondsOf(local) + leadSecs));
}

long long stampMoment(os::Day date, long long timeSecs, long long leadSecs) {
    const Lead lead(leadSecs);
    long long localDay = date.time_since_epoch().count() - lead.days;
    if (lead.rest > 0 && timeSecs >= lead.rollsAt()) --localDay;
    return localDay * DaySecs + timeSecs;
}

namespace {

// [ProcessDate] and [ProcessTime] as one pair, at or before the pair a moment `secs` on
// os::secondsOf's scale would carry (its day as the date), or (`atOrBefore` false) after it.
std::string pairAgainst(long long secs, bool atOrBefore) {
    const long long day = floorDiv(secs, DaySecs);
    const std::string date = quoted(os::formatDate(os::Day{std::chrono::days{day}}));
    const std::string time = quoted(sfg_SecsToTime(secs - day * DaySecs));
    return std::string("( [ProcessDate] ") + (atOrBefore ? "< " : "> ") + date + " OR ( [ProcessDate] = " + date +
           " AND [ProcessTime] " + (atOrBefore ? "<= " : "> ") + time + " ) )";
}

// The condition that a stamp read as stampMoment reads it with the lead `leadSecs` is at or before
// the local moment `secs` (or, `atOrBefore` false, after it). Stamps of a time of day from the
// lead's roll-over on were written a day before their date says.
std::string readAgainst(long long secs, long long leadSecs, bool atOrBefore) {
    const Lead lead(leadSecs);
    const auto pair = [&](long long s) { return pairAgainst(s, atOrBefore); };
    if (lead.rest == 0) return pair(secs + lead.days * DaySecs);
    const std::string rolled = quoted(sfg_SecsToTime(lead.rollsAt()));
    return "( ( [ProcessTime] < " + rolled + " AND " + pair(secs + lead.days * DaySecs) + " ) OR ( [ProcessTime] >= " +
           rolled + " AND " + pair(secs + (lead.days + 1) * DaySecs) + " ) )";
}

}  // namespace

std::string stampedBy(long long cutoffSecs, long long nowSecs, long long leadSecs) {
    // Its writer's lead lies within the spread of the reader's: read with the lead the spread
    // below, the stamp means its later moment, with the lead above its earlier one (the same where
    // its time of day is no nearer a roll-over than the spread). The later holds unless it lies
    // beyond now by more than the spread, which no live server's stamp can.
    const long long later = leadSecs - ClockSpreadSecs, earlier = leadSecs + ClockSpreadSecs;
    return "( " + readAgainst(cutoffSecs, later, true) + " OR ( " +
           readAgainst(nowSecs + ClockSpreadSecs, later, false) + " AND " + readAgainst(cutoffSecs, earlier, true) +
           " ) )";
}

long long serverLeadSecs(Server& S) {
    const ServerTime server = serverNow(S);
    const os::LocalDateTime local = S.clock().now();
    const long long secs = os::secondsOf(server.at) - os::secondsOf(local);
    if (!server.fraction) return secs;
    return floorDiv(secs * 1000 + server.at.millisecond - local.millisecond + 500, 1000);  // to the nearest second
}

long long passLeadSecs(Server& S) { return S.PassServerLeadSecs ? *S.PassServerLeadSecs : serverLeadSecs(S); }

std::string stampColumns(const os::LocalDateTime& local, long long leadSecs) {
    return "[ProcessDate] = " + quoted(serverDate(local, leadSecs)) + ", [ProcessTime] = " + quoted(os::formatTime(local));
}

std::string passStamp(Server& S) { return stampColumns(S.clock().now(), passLeadSecs(S)); }

PassServerLead::PassServerLead(Server& S) : S_(S) { S_.PassServerLeadSecs = serverLeadSecs(S_); }

PassServerLead::~PassServerLead() { S_.PassServerLeadSecs.reset(); }

}  // namespace host

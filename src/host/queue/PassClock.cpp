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

std::string stampedBy(long long cutoffSecs, long long leadSecs) {
    const Lead lead(leadSecs);
    const long long cutoffDay = floorDiv(cutoffSecs, DaySecs);
    const std::string time = quoted(sfg_SecsToTime(cutoffSecs - cutoffDay * DaySecs));
    // The date a stamp of the cutoff's local day carries before the server's date rolls over.
    const os::Day day{std::chrono::days{cutoffDay + lead.days}};
    const std::string date = quoted(os::formatDate(day));
    if (lead.rest == 0)
        return "( [ProcessDate] < " + date + " OR ( [ProcessDate] = " + date + " AND [ProcessTime] <= " + time + " ) )";
    // Stamps of that date written after its server day began late on the local day before are
    // older than the cutoff whatever their time; those of the next date written so late on the
    // cutoff's own local day are older when their time is.
    const std::string rolled = quoted(sfg_SecsToTime(lead.rollsAt()));
    return "( [ProcessDate] < " + date + " OR ( [ProcessDate] = " + date + " AND ( [ProcessTime] <= " + time +
           " OR [ProcessTime] >= " + rolled + " ) ) OR ( [ProcessDate] = " +
           quoted(os::formatDate(day + std::chrono::days{1})) + " AND [ProcessTime] >= " + rolled +
           " AND [ProcessTime] <= " + time + " ) )";
}

long long serverLeadSecs(Server& S) {
    const os::LocalDateTime server = serverNow(S);
    const os::LocalDateTime local = S.clock().now();
    const long long millis = (os::secondsOf(server) - os::secondsOf(local)) * 1000 + server.millisecond - local.millisecond;
    return floorDiv(millis + 500, 1000);  // to the nearest second
}

long long passLeadSecs(Server& S) { return S.PassServerLeadSecs ? *S.PassServerLeadSecs : serverLeadSecs(S); }

std::string stampColumns(const os::LocalDateTime& local, long long leadSecs) {
    return "[ProcessDate] = " + quoted(serverDate(local, leadSecs)) + ", [ProcessTime] = " + quoted(os::formatTime(local));
}

std::string passStamp(Server& S) { return stampColumns(S.clock().now(), passLeadSecs(S)); }

PassServerLead::PassServerLead(Server& S) : S_(S) { S_.PassServerLeadSecs = serverLeadSecs(S_); }

PassServerLead::~PassServerLead() { S_.PassServerLeadSecs.reset(); }

}  // namespace host

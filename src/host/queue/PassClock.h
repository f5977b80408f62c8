#pragma once
#include <string>

#include "platform/os/Calendar.h"

namespace host {

struct Server;

// The clock of a queue pass. Process dates are the common database server's, process times the
// local clock's. A pass reads once, at its start, how many seconds the server's clock runs ahead
// of the local one (its lead; behind when negative), and dates each statement it writes with the
// day of the local clock moved by that lead at that very moment: the date the server would
// answer then, across midnight too, although the two clocks roll over at moments the lead apart.
// Nothing after the first read needs the common database, so the outcome of work done is written
// even when that database has gone meanwhile.

// The server's date at the local moment `local`, its clock `leadSecs` ahead.
std::string serverDate(const os::LocalDateTime& local, long long leadSecs);

// How far apart two servers' leads over their local clocks may be, in seconds, for a stamp's day to
// be read right: seconds of drift, and the hour of a host stepped to summer time while the common
// database keeps its time. A stamp's time of day is its writer's local clock, its date the
// server's, and the writer's lead is not the reader's: near the server's midnight a stamp can mean
// either of two local days, and only this bound tells which (see stampedBy). Any wider, and a
// claim abandoned about a day ago would be taken for a fresh one; any narrower, and a live claim
// of a server so far off could be taken for a day old. For a live claim to stay its owner's, the
// local clocks themselves must lie much closer: within the release age less the keeper's beat.
inline constexpr long long ClockSpreadSecs = 2 * 3600;

// When a stamp as the passes write it (the server's date, the local time of day) was written, or a
// schedule as the suite writes it falls due: the local moment, in seconds on os::secondsOf's
// scale, of a writer whose clock the server's runs `leadSecs` ahead of. In the seconds of the lead
// around midnight one of the two has rolled over and the other not yet: a server 120 s ahead
// stamps 23:59:00 with the next day's date. Knowing the lead, the time tells such a stamp apart.
long long stampMoment(os::Day date, long long timeSecs, long long leadSecs);

// The condition on [ProcessDate] and [ProcessTime] that holds for the stamps written at the local
// moment `cutoffSecs` (os::secondsOf's scale) or before it, as a server whose local clock reads
// `nowSecs`, the server's `leadSecs` ahead, reads them. Whichever server wrote a stamp, its lead
// was within ClockSpreadSecs of this one's: of the two local days the stamp can then mean, the
// later, unless that moment is ahead of now by more than the spread, when the day before. So a
// live claim of another server is never read as a day old, nor one of a server stopped or of a
// host since stepped to summer time as a day young; a server's own stamps read as the moments they
// were, the day-old ones of the spread around the server's midnight aside (read a day younger).
std::string stampedBy(long long cutoffSecs, long long nowSecs, long long leadSecs);

// The server's lead, read now from the common database; throws as sfg_GetToday does. Measured at
// the resolution of the server's answer: against an answer in whole seconds the local time is cut
// to the second too, else half the passes would read a lead a second short and date the writes of
// the first second after midnight with the day before.
long long serverLeadSecs(Server& S);

// The lead as the running pass read it at its start; outside a pass it is read afresh.
long long passLeadSecs(Server& S);

// "[ProcessDate] = ..., [ProcessTime] = ..." of a stamp written at the local moment `local`: the
// server's date then, the local time of day, from one reading of the clock.
std::string stampColumns(const os::LocalDateTime& local, long long leadSecs);

// The stamp of a statement the pass writes now.
std::string passStamp(Server& S);

// Reads the server's lead for one pass and keeps it for as long as the pass runs. Read before
// anything is released or claimed: a common database gone at the start ends the pass with
// nothing touched.
class PassServerLead {
public:
    explicit PassServerLead(Server& S);
    ~PassServerLead();
    PassServerLead(const PassServerLead&) = delete;
    PassServerLead& operator=(const PassServerLead&) = delete;

private:
    Server& S_;
};

}  // namespace host

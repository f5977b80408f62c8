#include "host/queue/ClockSteps.h"

#include <cstdlib>
#include <string>

#include "host/queue/PassClock.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "platform/os/Format.h"

namespace host {

namespace {

// Less is drift, or the time between reading the two clocks; a step for summer time is an hour.
constexpr long long StepToleranceSecs = 60;

constexpr std::chrono::milliseconds StepHold = std::chrono::seconds(StepHoldSecs);

std::string signedSecs(long long secs) { return (secs > 0 ? "+" : "") + std::to_string(secs) + " s"; }

// When the hold ends, as the local clock reads now.
std::string holdEnd(const ClockSteps& w) {
    const long long endMillis = w.localMillis + (w.releasesFrom - w.steady).count();
    return os::formatTime(os::dateTimeAt(endMillis / 1000));
}

}  // namespace

void watchClockSteps(Server& S) {
    ClockSteps& w = S.StepWatch;
    w = ClockSteps{};
    w.localMillis = os::millisecondsOf(S.clock().now());
    w.steady = S.clock().steady();
    // Only a forward step the time-zone data knows of, just before the start, holds releases at a
    // start: it makes a live claim stamped before it look older than it is. A step back makes
    // every claim look younger, and holding would only delay a restart's rows.
    const bool zoneSteppedForward = S.clock().utcOffsetSecs(0) > S.clock().utcOffsetSecs(StepHoldSecs);
    w.releasesFrom = zoneSteppedForward ? w.steady + StepHold : w.steady;
}

bool releasesAllowed(Server& S) {
    ClockSteps& w = S.StepWatch;
    const long long local = os::millisecondsOf(S.clock().now());
    const std::chrono::milliseconds steady = S.clock().steady();
    const long long lead = passLeadSecs(S);

    const long long stepMillis = (local - w.localMillis) - (steady - w.steady).count();
    // The first pass compares with the start, when no lead was read.
    const bool first = !w.leadSecs;
    const long long leadStep = first ? 0 : lead - *w.leadSecs;
    const bool stepped = std::llabs(stepMillis) > StepToleranceSecs * 1000 || std::llabs(leadStep) > StepToleranceSecs;
    w.localMillis = local;
    w.steady = steady;
    w.leadSecs = lead;

    if (stepped) {
        // Seen while holding, it starts the hold afresh: the live claims stamped before this
        // step are stamped after it only by their owners' next beats.
        w.releasesFrom = steady + StepHold;
        std::string moved = "the local clock " + signedSecs(stepMillis / 1000);
        if (!first) moved += ", the Common DB server's lead " + signedSecs(leadStep);
        svr_WriteLog(S, "Clock stepped since the last pass: " + moved + "; claims are not released until " + holdEnd(w),
                     LogKind::Warn, LogDir::In);
        return false;
    }
    if (steady >= w.releasesFrom) return true;
    if (first)
        svr_WriteLog(S, "Claims are not released until " + holdEnd(w) +
                            ": the local zone's offset from UTC moved forward within 900 s before the start, and a live "
                            "claim stamped before the change looks older than it is",
                     LogKind::Warn, LogDir::In);
    return false;
}

}  // namespace host

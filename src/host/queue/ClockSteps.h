#pragma once
#include <chrono>
#include <optional>

namespace host {

struct Server;

// A claim's stamp is its writer's local time of day. When a host's clock steps (summer time, a
// clock set by hand or by time sync), every live claim stamped before its owner's next beat looks
// as old as the step made it: an hour in spring, and another server would release it and run its
// row a second time. No stamp can tell a step from age, but the server's own steady clock can:
// at each pass it reads the local clock, the steady clock and the server's lead together, and
// when the local clock moved more than a minute further or less far than the time that passed, or
// the lead moved more than a minute, it releases no claim for StepHoldSecs of its steady clock.
// By then every live owner's keeper, beating every 300 s, has stamped its claims since the step.
//
// A server knows nothing of its clock before it started: a step just before the start looks the
// same as age. So the watch begins at the start (the Server's construction) with a hold of its
// own, and the first pass compares with the start's reading (the lead is first read then).
//
// What the hold costs: rows claimed and abandoned (a stopped server's, a scheduled row left
// deferred) wait up to StepHoldSecs longer after a start or a step; a scheduled row that falls due
// meanwhile runs once the hold ends. A host that slept counts as a step too (its steady clock
// stands while suspended), and so does time sync's slow correction once it adds up to a minute
// between two passes (after days without a pass): a hold that was not needed, never a release.
inline constexpr long long StepHoldSecs = 900;

// The clocks as the start or the last pass read them, and the hold.
struct ClockSteps {
    long long localMillis = 0;                  // the local clock, on os::secondsOf's scale in ms
    std::chrono::milliseconds steady{0};        // the steady clock at the same moment
    std::optional<long long> leadSecs;          // none before the first pass
    std::chrono::milliseconds releasesFrom{0};  // the steady time from which claims are released
};

// Called once, as the server starts.
void watchClockSteps(Server& S);

// Called by each pass once it knows the server's lead, before its release: whether it may release
// claims. Logs, once, each step seen and the hold after the start.
bool releasesAllowed(Server& S);

}  // namespace host

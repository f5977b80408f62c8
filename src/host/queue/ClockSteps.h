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
// A server knows nothing of its clock before it started. The watch begins at the start (the
// Server's construction), and the first pass compares with the start's reading (the lead is first
// read then). A server started again releases a stopped server's claims at its first pass: a
// start most often follows a crash, and on a site of one server no claim is anyone else's. The one
// step before the start it can know of is the time-zone data's (summer time): when the local
// zone's offset from UTC moved forward within StepHoldSecs before the start, another server's
// handler that claimed before the step may still run, its claims looking an hour old, so the start
// holds releases for StepHoldSecs. A step back (autumn) makes every claim look younger: no hold.
// A clock set by hand or by time sync just before the start looks like age: that is a
// disagreement between the hosts' clocks, bounded as they are (within about 600 s of each other),
// which no hold of one server repairs.
//
// What the hold costs: rows claimed and abandoned (a stopped server's, a scheduled row left
// deferred) wait up to StepHoldSecs longer after a step or a start just after a forward zone
// change; a scheduled row that falls due meanwhile runs once the hold ends. A host that slept counts as a
// step too (its steady clock stands while suspended), and so does time sync's slow correction
// once it adds up to a minute between two passes (after days without a pass): a hold that was
// not needed, never a release.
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
// claims. Logs, once, each step seen and a start's hold.
bool releasesAllowed(Server& S);

}  // namespace host

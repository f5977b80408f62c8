/*
 * Builds a Server from its setup, with the system clock where none was given, and hands the
 * setup's database settings out as connect options.
 */
#include "host/server/Server.h"

#include <stdexcept>

namespace host {

namespace {
std::shared_ptr<const os::Clock> clockOrSystem(std::shared_ptr<const os::Clock> clock) {
    return clock ? std::move(clock) : std::make_shared<os::SystemClock>();
}
}  // namespace

// The parameter is moved from here, so later initialisers read setup_, which is declared before
// the members built from it.
Server::Server(ServerSetup setup)
    : cData(*this),
      gData(*this),
      setup_(std::move(setup)),
      clock_(clockOrSystem(setup_.clock)),
      view_(setup_.view),
      random_(setup_.seed ? os::Random(setup_.seed) : os::Random::fromClock()) {
    if (!view_) throw std::invalid_argument("Server needs a view");
    ProgramFolder = setup_.programFolder;
    DriveRoot = setup_.driveRoot;
    if (setup_.registerHandlers) setup_.registerHandlers(Handlers);
    watchClockSteps(*this);
}

db::ConnectOptions Server::connectOptions() const {
    db::ConnectOptions options;
    options.sqlServerDriver = setup_.sqlServerDriver;
    // A borrowed pointer: clock_ keeps its share of the ownership.
    options.clock = clock_.get();
    options.statementLog = setup_.statementLog;
    options.sqliteExtension = setup_.sqliteExtension;
    return options;
}

}  // namespace host

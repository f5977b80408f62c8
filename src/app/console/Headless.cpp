#include "app/console/Headless.h"

#include <iostream>
#include <memory>

#include <signal.h>

#include "app/console/ConsoleView.h"
#include "host/queue/SysServicePass.h"
#include "host/window/MAIN000.h"

namespace console {

int runHeadless(host::ServerSetup setup, const std::vector<std::string>& arguments) {
    // Blocked before anything else, so a stop signal is never lost or acted on in the middle
    // of a step: the view takes it when the logic is ready for it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    auto view = std::make_shared<ConsoleView>(std::cout, std::cerr, stopSignals);
    setup.view = view;
    host::Server S(setup);
    host::installServicePass(S);
    host::TfrmMAIN000 form(S, *view, arguments);
    view->attach(&form);

    if (!form.FormShow()) return 1;
    if (!form.closed() && S.sSvrAuto != "AUTO") form.btnStartClick();
    while (!form.closed()) {
        if (view->waitForTick()) form.MainTimerTimer();
    }
    return 0;
}

}  // namespace console

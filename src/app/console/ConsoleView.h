#pragma once
#include <chrono>
#include <ostream>
#include <string>

#include <signal.h>

#include "host/window/MainWindowView.h"
#include "host/window/View.h"

namespace host {
class TfrmMAIN000;
}

namespace console {

// The main window without a window: log lines go to standard output, message boxes and
// error reports to standard error (and return at once: nobody is there to close them), the
// controls are kept to ourselves, and MainTimer is a due time the loop waits for.
// SIGINT and SIGTERM, blocked for the whole process, are taken while the loop waits and
// whenever the logic lets the window catch up, so they reach the logic between steps,
// exactly where a button click would.
class ConsoleView : public host::View, public host::MainWindowView {
public:
    ConsoleView(std::ostream& out, std::ostream& err, const sigset_t& stopSignals);

    // The logic that the signals are handed to.
    void attach(host::TfrmMAIN000* form) { form_ = form; }

    void appendLog(const std::string& line) override;
    void showSystemError(const host::SystemErrorReport& report) override;
    void showMessage(const std::string& text) override;
    void writeStandardError(const std::string& text) override;
    void processMessages() override;

    void setLabel(host::MainLabel, const std::string&) override {}
    void setButtonVisible(host::MainButton, bool) override {}
    void setStatusPanel(int, const std::string&) override {}
    void setHeaderHeight(int) override {}
    void setCategoryPanelVisible(bool) override {}
    void setApplicationTitle(const std::string&) override {}
    void setTimerInterval(int milliseconds) override;
    void setTimerEnabled(bool enabled) override;
    void closeWindow() override {}

    // Waits until MainTimer is due (true) or a stop signal was handled (false). Without an
    // armed timer only a signal ends the wait.
    bool waitForTick();

private:
    void takeSignal(int signal);

    std::ostream& out_;
    std::ostream& err_;
    sigset_t stopSignals_;
    host::TfrmMAIN000* form_ = nullptr;
    int interval_ = 5000;
    bool enabled_ = false;
    std::chrono::steady_clock::time_point due_{};
};

// Texts carry the suite's carriage-return line breaks; a terminal needs line feeds.
std::string toTerminalLines(const std::string& text);

}  // namespace console

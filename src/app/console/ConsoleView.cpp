/*
 * Turns view calls into terminal text and lets signals stand in for window events. The timer is
 * only enabled_, interval_ and due_: the setters move due_, and waitForTick sleeps until that time
 * or a signal. Both waitForTick and processMessages pass a signal to takeSignal, which drives the
 * attached form. The stop signals must already be blocked, or their default action could end the
 * process before either wait collects them.
 */
#include "app/console/ConsoleView.h"

#include <cerrno>
#include <ctime>

#include "host/window/MAIN000.h"

namespace console {

std::string toTerminalLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A pair counts as one break and a lone line feed passes through: "a\r\nb\rc" becomes
        // "a\nb\nc".
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

// Every line of a block indented, so that a report stands out from the log around it.
std::string indented(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        // Empty lines get no indent, so blank lines in a report carry no trailing spaces.
        if (lineStart && c != '\n') out += "  ";
        out += c;
        lineStart = c == '\n';
    }
    return out;
}

// Tests for a line feed only, so the text must go through toTerminalLines first. Just one break is
// dropped; a second stays as a blank line.
std::string withoutLeadingBreak(const std::string& text) {
    return !text.empty() && text[0] == '\n' ? text.substr(1) : text;
}

}  // namespace

ConsoleView::ConsoleView(std::ostream& out, std::ostream& err, const sigset_t& stopSignals)
    : out_(out), err_(err), stopSignals_(stopSignals) {}

void ConsoleView::appendLog(const std::string& line) { out_ << toTerminalLines(line) << std::endl; }

void ConsoleView::showSystemError(const host::SystemErrorReport& report) {
    err_ << "System Error " << report.xErrorNo << " (Program Name : " << report.xPrgName
         << ", Routine : " << report.xRoutine << ", Version : " << report.xVersion << ")\n"
         << indented(withoutLeadingBreak(toTerminalLines(report.xMessage))) << "\n";
    if (report.showSuggestions)
        err_ << "  Suggestions / Solutions :\n"
             << indented(withoutLeadingBreak(toTerminalLines(report.xComment))) << "\n";
    err_.flush();
}

void ConsoleView::showMessage(const std::string& text) { err_ << toTerminalLines(text) << std::endl; }

void ConsoleView::writeStandardError(const std::string& text) { err_ << toTerminalLines(text) << std::endl; }

void ConsoleView::processMessages() {
    // A zero timeout makes this a poll: it takes at most one pending signal and returns at once
    // when there is none.
    timespec now{0, 0};
    int signal = sigtimedwait(&stopSignals_, nullptr, &now);
    if (signal > 0) takeSignal(signal);
}

void ConsoleView::setTimerInterval(int milliseconds) {
    interval_ = milliseconds;
    if (enabled_) due_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval_);
}

void ConsoleView::setTimerEnabled(bool enabled) {
    // Enabling a timer that already runs leaves due_ alone; only the change from off to on starts
    // a full interval.
    if (enabled && !enabled_) due_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval_);
    enabled_ = enabled;
}

bool ConsoleView::waitForTick() {
    while (true) {
        int signal;
        if (enabled_) {
            auto left = due_ - std::chrono::steady_clock::now();
            // due_ is not advanced here, so until a setter rearms or disables the timer, the next
            // call returns true immediately.
            if (left <= std::chrono::steady_clock::duration::zero()) return true;
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            // The nanosecond field must stay below one billion, hence the split: 1.5 s left gives
            // 1 and 500000000.
            timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
            signal = sigtimedwait(&stopSignals_, nullptr, &wait);
        } else {
            signal = sigwaitinfo(&stopSignals_, nullptr);
        }
        if (signal > 0) {
            takeSignal(signal);
            return false;
        }
        // EAGAIN: the wait ran out, the timer is due; EINTR: another signal, wait again.
    }
}

void ConsoleView::takeSignal(int) {
    // A further signal after the form has closed is swallowed here.
    if (!form_ || form_->closed()) return;
    // As an operator would: Stop, then Close. During a tick the close waits for the
    // current service row; otherwise it closes at once.
    form_->btnStopClick();
    form_->Close();
}

}  // namespace console

#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/window/MainWindowView.h"

namespace host {

struct Server;

// The main window's logic: start-up, the Start, Stop and Close buttons, the timer and the
// close. The same object drives the Qt window, the headless front end and the tests; each
// hands its events here and draws what the logic sets through MainWindowView.
class TfrmMAIN000 {
public:
    // arguments: the command line without the program name and without the front end's own
    // options, e.g. {"CO", "01", "001", "AUTO"}.
    TfrmMAIN000(Server& server, MainWindowView& view, std::vector<std::string> arguments);
    TfrmMAIN000(const TfrmMAIN000&) = delete;
    TfrmMAIN000& operator=(const TfrmMAIN000&) = delete;

    Server& S;
    MainWindowView& W;

    // Start-up, run once when the window is first shown. False when start-up failed; the
    // window has then been closed (closed() is true).
    bool FormShow();
    void btnStartClick();
    void btnStopClick();
    void btnCloseClick();
    // One tick of MainTimer.
    void MainTimerTimer();

    bool Read_Services();
    bool Check_EXE_Version();

    // The window's close command, whatever gave it (Close button, title bar, a signal).
    // While start-up or a tick is running the close waits for it to return, so nothing
    // closes the connections under a running service row; the running pass is asked to
    // stop after its current row.
    void Close();
    bool closed() const { return closed_; }
    bool startupFailed() const { return startupFailed_; }
    // True while start-up or a tick is running.
    bool busy() const { return busy_ > 0; }

private:
    friend class BusyScope;
    void FormClose();
    bool failStartup(bool resetCursor);
    void leaveBusy();

    std::vector<std::string> arguments_;
    int busy_ = 0;
    bool closeRequested_ = false;
    bool closed_ = false;
    bool startupFailed_ = false;
    int timerInterval_ = 5000;  // as the window is designed; Start makes it 500
};

// The display title of a program file name, looked up in vcMainMenu by the part of the name
// before its first "." (a name without a "." looks up the empty name); "" when none.
std::string slc_GetEXETitle(Server& S, const std::string& fileName);

// Orders two dotted version texts ("24.1.10", "24.01.09") part by part as whole numbers of
// any length; a missing part counts as 0, surrounding blanks are ignored. Negative, zero or
// positive as a is older, equal or newer than b; nullopt when either is not a dotted number.
std::optional<int> compareVersions(const std::string& a, const std::string& b);

// The folder the machine configuration file is looked for in, under the drive root.
std::string machineConfigFolder(const Server& S);

}  // namespace host

#pragma once
#include <string>

namespace host {

// The main window's controls as the window logic sees them. The Qt window draws them, the
// headless front end keeps them to itself, tests read them back; the logic (TfrmMAIN000)
// is the same for all three. The log memo, message boxes and the error report go through
// the server's View, which a front end usually implements on the same object.
enum class MainLabel { lblSvrCategory, lblCompanyCnt, lblCO, lblCOName, lblGlobal, lblTimeStarted };
enum class MainButton { btnStart, btnStop, btnClose };

class MainWindowView {
public:
    virtual ~MainWindowView() = default;
    virtual void setLabel(MainLabel label, const std::string& text) = 0;
    virtual void setButtonVisible(MainButton button, bool visible) = 0;
    // Status bar panels 0 (unit name), 1 (run interval) and 2 (version).
    virtual void setStatusPanel(int panel, const std::string& text) = 0;
    // Height of the header panel in pixels, and whether its category panel shows.
    virtual void setHeaderHeight(int pixels) = 0;
    virtual void setCategoryPanelVisible(bool visible) = 0;
    virtual void setApplicationTitle(const std::string& title) = 0;

    // MainTimer. Its ticks call TfrmMAIN000::MainTimerTimer while it is enabled.
    virtual void setTimerInterval(int milliseconds) = 0;
    virtual void setTimerEnabled(bool enabled) = 0;

    // Ends the window (and with it the program) once the logic has closed everything.
    virtual void closeWindow() = 0;
};

}  // namespace host

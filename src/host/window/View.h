#pragma once
#include <iostream>
#include <string>

namespace host {

// The fields of one system error report, as the System Error dialog shows them.
struct SystemErrorReport {
    std::string xMessage;   // a carriage return, then the message
    std::string xComment;   // a carriage return, then ErrorComment
    std::string xPrgName;
    std::string xRoutine;
    std::string xErrorNo;
    std::string xLogMsg;
    std::string xVersion;
    bool showSuggestions = true;  // false: the suggestions panel is hidden, height 320
};

// Screen cursors the server switches between while it works.
enum class CursorShape { Arrow, Busy, Hand, Sql };

// The window seam. The core never includes a toolkit header: the Qt window, the headless
// front end and the tests each implement this.
class View {
public:
    virtual ~View() = default;
    // One finished log line, appended to the log memo.
    virtual void appendLog(const std::string& line) = 0;
    // Shows the System Error dialog; returns when it is closed (at once when headless).
    virtual void showSystemError(const SystemErrorReport& report) = 0;
    // A message box with an OK button; returns when it is closed.
    virtual void showMessage(const std::string& text) = 0;
    // Lets the window repaint and see its buttons (called after every log line).
    virtual void processMessages() {}
    // Switches the screen cursor (nothing to switch when headless).
    virtual void setCursor(CursorShape shape) {}
    // One text for whoever watches the process from outside (a service manager, a terminal):
    // the cause of a failed start-up, which the window's report does not name.
    virtual void writeStandardError(const std::string& text) { std::cerr << text << std::endl; }
};

}  // namespace host

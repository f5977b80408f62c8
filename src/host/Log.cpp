/*
 * Builds one log line from marks for kind and direction, a bracketed stamp and the text, and
 * appends it to the server's view.
 */
#include "host/Log.h"

#include "host/Server.h"

namespace host {

std::string formatLogLine(const std::string& date, const std::string& time, const std::string& text, int kind,
                          int dir) {
    std::string line;
    switch (kind) {
        case LogInfo: line += " "; break;
        case LogWarn: line += "? "; break;
        case LogError: line += "! "; break;
        default: break;
    }
    switch (dir) {
        case DirNone: line += " "; break;
        case DirIn: line += "<- "; break;
        case DirOut: line += "-> "; break;
        default: break;
    }
    // Keeps the date's last five characters: "2024-03-15" becomes "03-15", and a shorter date
    // stays whole.
    line += "[" + (date.size() >= 5 ? date.substr(date.size() - 5) : date) + "-" + time + "]  " + text;
    return line;
}

void svr_WriteLog(Server& S, const std::string& text, int kind, int dir) {
    // One clock reading serves both parts, so midnight cannot split them.
    os::LocalDateTime now = S.clock().now();
    S.view().appendLog(formatLogLine(os::formatDate(now), os::formatTime(now), text, kind, dir));
    S.view().processMessages();
}

}  // namespace host

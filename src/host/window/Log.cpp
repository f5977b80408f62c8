#include "host/window/Log.h"

#include "host/server/Server.h"

namespace host {

// Control characters shown as escapes: a CR or LF inside a value (a TxTp, a stock code, a
// database message) must not start what looks like another entry, so every entry stays one
// line. Unicode's line and paragraph separators and NEL break a line in some viewers too.
std::string escapeLogText(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7F) out += std::string("\\x") + hex[c >> 4] + hex[c & 15];
        else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
            out += "\\u0085";
            ++i;
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string formatLogLine(const std::string& date, const std::string& time, const std::string& text, LogKind kind,
                          LogDir dir) {
    std::string line;
    switch (kind) {
        case LogKind::Info: line += " "; break;
        case LogKind::Warn: line += "? "; break;
        case LogKind::Error: line += "! "; break;
        default: break;  // a kind of no known value gets no mark
    }
    switch (dir) {
        case LogDir::None: line += " "; break;
        case LogDir::In: line += "<- "; break;
        case LogDir::Out: line += "-> "; break;
        default: break;
    }
    line += "[" + (date.size() >= 5 ? date.substr(date.size() - 5) : date) + "-" + time + "]  " + escapeLogText(text);
    return line;
}

void svr_WriteLog(Server& S, const std::string& text, LogKind kind, LogDir dir) {
    os::LocalDateTime now = S.clock().now();
    S.view().appendLog(formatLogLine(os::formatDate(now), os::formatTime(now), text, kind, dir));
    S.view().processMessages();
}

}  // namespace host

#pragma once
#include <string>

namespace host {

struct Server;

// Marks (Kind) and directions (Dir) of a log line.
enum class LogKind { Info, Warn, Error };
enum class LogDir { None, In, Out };

// Appends one line to the log: mark, direction, "[mm/dd-hh:nn:ss]  " and the text, its
// control characters escaped ("\r", "\n", "\t", "\x1B") so that an entry is always one line.
void svr_WriteLog(Server& S, const std::string& text, LogKind kind = LogKind::Info, LogDir dir = LogDir::None);

// The text as a log line shows it: control characters escaped.
std::string escapeLogText(const std::string& text);

// The line svr_WriteLog writes, without writing it.
std::string formatLogLine(const std::string& date, const std::string& time, const std::string& text, LogKind kind,
                          LogDir dir);

}  // namespace host

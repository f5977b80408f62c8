#pragma once
#include <cstddef>
#include <string>

namespace host {

struct Server;

// Marks (Kind) and directions (Dir) of a log line.
enum class LogKind { Info, Warn, Error };
enum class LogDir { None, In, Out };

// The window's log keeps its last lines only: a server left running for weeks would otherwise
// hold every line it ever wrote, and its memory and every append would grow with them. The
// lines before go as new ones come; standard output, a stream, keeps everything.
constexpr std::size_t LogWindowLines = 10000;

// Appends one line to the log: mark, direction, "[mm/dd-hh:nn:ss]  " and the text, its
// control characters escaped ("\r", "\n", "\t", "\x1B") so that an entry is always one line.
void svr_WriteLog(Server& S, const std::string& text, LogKind kind = LogKind::Info, LogDir dir = LogDir::None);

// The text as a log line shows it: control characters escaped.
std::string escapeLogText(const std::string& text);

// The line svr_WriteLog writes, without writing it.
std::string formatLogLine(const std::string& date, const std::string& time, const std::string& text, LogKind kind,
                          LogDir dir);

}  // namespace host

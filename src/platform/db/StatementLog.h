#pragma once
// What the server sends to its databases, kept for whoever must know it exactly: an operator
// who wants to see the statements behind a trigger, or the check that holds every statement
// the tests and the demo send against SQL Server's grammar and conversion rules (the embedded
// backend runs on SQLite, whose type rules are looser).
//
// One file takes the batches of every connection and every process that names it: each
// record is appended with a single write to a file opened for appending, so records of
// processes writing at once never interleave. A record is
//
//   "\x1e" "tolmsvr-statement " <bytes> " " <kind> " " <pid> " " <source> "\n" <text> "\n"
//
// with <bytes> the length of <text> (which may hold any character, line breaks included), <kind>
// "batch" (run for no rows), "query" (rows read) or "bound" (one statement with ":name"
// markers whose values went apart from the text), and <source> the process's command line on
// one line (a test runner's names the test it runs).
#include <string>
#include <string_view>

namespace db {

// The environment variable that names the file; empty or unset: no log.
inline constexpr const char* StatementLogVariable = "TOLM_STATEMENT_LOG";
// Its value, or "".
std::string statementLogFromEnvironment();

class StatementLog {
public:
    // Opens the file for appending, creating it when missing; throws db::Error naming the file
    // when it cannot.
    explicit StatementLog(const std::string& path);
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    // Appends one record. Throws db::Error when the record cannot be written whole: the
    // operator asked for every statement, and a log with gaps would vouch for what it never saw.
    void write(std::string_view kind, std::string_view text);

private:
    std::string path_;
    std::string source_;
    int fd_ = -1;
};

}  // namespace db

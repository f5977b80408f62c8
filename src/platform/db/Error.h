#pragma once
#include <stdexcept>
#include <string>

namespace db {

// Every failure of a database carries the database's own message; callers that follow the
// system's rules catch std::exception and turn e.what() into a report or a trigger message.
class Error : public std::runtime_error {
public:
    // Why a command failed. Statement: the command or its data (a refused value, a constraint,
    // a construct); running it again fails again. ConnectionLost and Busy: the database was out
    // of reach (the connection is gone) or busy (a lock or the command waited past its
    // time-out); the same command may well succeed later.
    enum class Cause { Statement, ConnectionLost, Busy };

    explicit Error(const std::string& message, Cause cause = Cause::Statement)
        : std::runtime_error(message), cause_(cause) {}

    Cause cause() const { return cause_; }
    // The database, not the command, is what failed.
    bool unavailable() const { return cause_ != Cause::Statement; }

private:
    Cause cause_;
};

// A statement outside the T-SQL subset the embedded backend understands. Raised before
// anything of its batch is executed, so nothing is committed.
class Unsupported : public Error {
public:
    explicit Unsupported(const std::string& construct)
        : Error("Unsupported T-SQL construct: " + construct) {}
};

}  // namespace db

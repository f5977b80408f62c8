#pragma once
#include <stdexcept>
#include <string>

namespace db {

// Every failure of a database carries the database's own message; callers that follow the
// system's rules catch std::exception and turn e.what() into a report or a trigger message.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A statement outside the T-SQL subset the embedded backend understands. Raised before
// anything of its batch is executed, so nothing is committed.
class Unsupported : public Error {
public:
    explicit Unsupported(const std::string& construct)
        : Error("Unsupported T-SQL construct: " + construct) {}
};

}  // namespace db

#pragma once
#include <array>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/db/Error.h"

namespace host {

struct Server;
struct DbLink;

// What a row's failure is, for the trigger passes: the row's own fault, written back failed, or
// a database out of reach or busy, no fault of the row, which keeps it claimed for a later try.

// How often a row is tried while its database is out of reach or busy before it is failed. The
// release already spaces the tries 900 seconds apart; a failure that comes back every time (a
// command time-out that a large batch always runs into) must not hold the queue up for ever.
constexpr int MaxUnavailableTries = 3;

// The text a failed row is written back with: never empty.
std::string failureMessage(Server& S, const std::string& message, const std::string& txtp);

// The links a row's work runs on, with the names the log gives them: the common database and both
// queues' databases.
struct RowLink {
    DbLink& link;
    const char* name;
};
std::array<RowLink, 3> rowLinks(Server& S);

// Whether the row failed for no fault of its own: its failure, or any failure of a database call
// made for it (a read, a paged read, a batch, a procedure call, a chunked transfer, whatever the
// handler made of it), said the database was out of reach or busy. The failure that said so.
std::optional<db::Error> databaseFailureOfRow(Server& S, const std::exception* failure);

// A handler that returned false after a database call of its row found the database out of
// reach or busy failed for no fault of the row: its failure goes on as the exception it would
// have been had the handler let it out, to be judged in one place (the dispatcher), carrying the
// row's own text. The reports and error files of those calls stand.
void keepClaimWhenTheDatabaseFailed(Server& S, const std::string& rowText);

// What the row itself had to say of its failure, apart from the database's words: its text when
// its handler returned false, or the fault it threw.
std::string ownTextOfRow(const std::exception& failure);

// One more try of a row kept for its database, counted by the row's queue (`queue`, the link its
// pass runs on) and RecID; how many there have been.
int countTry(Server& S, const DbLink& queue, long long recID);
// An outcome of the row was written: its count of tries goes.
void forgetTries(Server& S, const DbLink& queue, long long recID);
// What the last try writes: the count, the database's own words and then the row's own text where
// it has one (a refusal it met meanwhile is what the operator must act on).
std::string lastTryMessage(int tried, const db::Error& e, const std::string& rowText);

// The pass ends before a row, for a reason its own line states: no error of the queue's read.
class PassEnds : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Which of the row links (in rowLinks' order) were connected as the walk over the claimed rows
// began: only those can be lost by a row of it.
using LinksHeld = std::array<bool, 3>;
LinksHeld linksHeld(Server& S);

// Before a row: throws PassEnds when a link that was held as the walk began was found gone since.
void endPassWhenALinkIsGone(Server& S, const LinksHeld& held);

}  // namespace host

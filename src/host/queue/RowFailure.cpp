#include "host/queue/RowFailure.h"

#include <cstddef>
#include <utility>

#include "host/server/Server.h"
#include "platform/os/Format.h"

namespace host {

namespace {

// A row failed while its database was out of reach or busy, with the text it would have been
// written back with: the last try keeps that text beside the database's words.
class RowKeptForItsDatabase : public db::Error {
public:
    RowKeptForItsDatabase(const db::Error& cause, std::string rowText)
        : db::Error(cause), rowText_(std::move(rowText)) {}
    const std::string& rowText() const { return rowText_; }

private:
    std::string rowText_;
};

}  // namespace

// A failed row must say so in its ReturnMsg: a handler that failed without a message of
// its own would otherwise leave the operator an empty text. The database's last error is
// this row's own (it is emptied before each row), so it names the cause when there is one.
std::string failureMessage(Server& S, const std::string& message, const std::string& txtp) {
    if (!os::trim(message).empty()) return message;
    if (!os::trim(S.LastErrorText).empty()) return S.LastErrorText;
    return "[" + os::trim(txtp) + "] - failed without a message";
}

std::array<RowLink, 3> rowLinks(Server& S) {
    return {{{S.cData.VorlaneCommon, "Common DB"}, {S.gData.Vorlane, "Store DB"}, {S.gData.RemoteDB, "Head Office DB"}}};
}

std::optional<db::Error> databaseFailureOfRow(Server& S, const std::exception* failure) {
    if (const auto* error = dynamic_cast<const db::Error*>(failure); error && error->unavailable()) return *error;
    for (const RowLink& row : rowLinks(S))
        if (row.link.lastUnavailable()) return row.link.lastUnavailable();
    return std::nullopt;
}

void keepClaimWhenTheDatabaseFailed(Server& S, const std::string& rowText) {
    if (std::optional<db::Error> unavailable = databaseFailureOfRow(S, nullptr))
        throw RowKeptForItsDatabase(*unavailable, os::trim(rowText).empty() ? "" : rowText);
}

std::string ownTextOfRow(const std::exception& failure) {
    if (const auto* kept = dynamic_cast<const RowKeptForItsDatabase*>(&failure)) return kept->rowText();
    if (const auto* error = dynamic_cast<const db::Error*>(&failure); error && error->unavailable()) return "";
    return failure.what();
}

int countTry(Server& S, const DbLink& queue, long long recID) { return ++S.UnavailableTries[{queue.ConnectionString, recID}]; }

// Nearly always there is no count, and the key is not built for every row of a drain.
void forgetTries(Server& S, const DbLink& queue, long long recID) {
    if (!S.UnavailableTries.empty()) S.UnavailableTries.erase({queue.ConnectionString, recID});
}

std::string lastTryMessage(int tried, const db::Error& e, const std::string& rowText) {
    std::string message = "Tried " + std::to_string(tried) + " times, the database out of reach or busy each time: " +
                          std::string(e.what());
    if (!os::trim(rowText).empty() && rowText != e.what()) message += " : " + rowText;
    return message;
}

LinksHeld linksHeld(Server& S) {
    const std::array<RowLink, 3> links = rowLinks(S);
    LinksHeld held{};
    for (std::size_t i = 0; i < links.size(); ++i) held[i] = !links[i].link.needsConnecting();
    return held;
}

// Before a row: a connection the row may use (either queue's database or the common one) found
// gone (closed, or a call of an earlier row, passed over or not, found it lost) would only fail
// this row and those behind it, each charged a try for a loss that is not its own. So the pass
// ends here, counting no try, and the rows behind wait claimed, as those of a stopped pass do,
// for their release; the next pass connects them anew. A link that was not connected when the
// walk began (the service pass connects all three first, but a caller of a single pass may not)
// is no row's loss: a row that needs it fails on its own.
void endPassWhenALinkIsGone(Server& S, const LinksHeld& held) {
    const std::array<RowLink, 3> links = rowLinks(S);
    for (std::size_t i = 0; i < links.size(); ++i)
        if (held[i] && links[i].link.needsConnecting())
            throw PassEnds(std::string(links[i].name) +
                           " connection lost: the rows not yet run stay claimed for their release");
}

}  // namespace host

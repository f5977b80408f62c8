#pragma once
#include <string>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace host {

// What every record writer answers: GenerateSQL gives "0" with the statement in zReturnSQL,
// or the code, " - " and the message of the failing check, kept in zErrorCode and
// zErrorMessage for the callers that read the fields rather than the answer.
class RecordWriter {
public:
    const std::string& ReturnSQL() const { return zReturnSQL; }

    std::string zErrorCode, zErrorMessage, zReturnSQL;

protected:
    // The start of every GenerateSQL: nothing has failed yet.
    void clearError() {
        zErrorCode = "0";
        zErrorMessage.clear();
    }

    // Notes a failed check and goes on: the writers that run every check report the last.
    void note(const char* code, std::string message) {
        zErrorCode = code;
        zErrorMessage = std::move(message);
    }

    bool failed() const { return zErrorCode != "0"; }

    // "code - message" of the check noted last.
    std::string failure() const { return zErrorCode + " - " + zErrorMessage; }

    // Notes a failed check and answers with it: the writers that stop at the first.
    std::string fail(const char* code, std::string message) {
        note(code, std::move(message));
        return failure();
    }

    // Looks for the row on the connection before it is written a second time. True, with
    // "98" noted, when the select finds one, or with "99" when it cannot read `table`;
    // false, noting nothing, when the row is new. The query is closed either way.
    bool refuseStored(db::Query& query, db::Connection& database, const std::string& select, const char* table,
                      const std::string& docNo, const std::string& txTp);
};

}  // namespace host

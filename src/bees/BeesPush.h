#pragma once
#include <functional>
#include <initializer_list>
#include <string>

#include "bees/BeesAPI.h"
#include "host/queue/HandlerRegistry.h"
#include "host/queue/TriggerRecord.h"
#include "host/window/Log.h"
#include "platform/db/Query.h"

namespace host {
struct Server;
}

namespace bees {

// What a unit's send step says of itself: the relay operation and the two texts put before
// the client's error.
struct SendStep {
    RelayOp operation;
    std::string tokenFailure;      // "Failed to Generate Access Token for Items: "
    std::string operationFailure;  // "Items Creation Failed: "
};

// The shape every BEES unit shares, from the trigger row the store pass hands it to the
// outcome it leaves there. A unit states its codes, its reads, its payload and its texts.
// The vendor item id of an item: its link code, or its stock code when the link code is empty.
std::string itemKey(const std::string& stockCode, const std::string& linkCode);
// The same from the StockCode and LinkCode of the query's current row.
std::string itemKey(const db::Query& q);

// The whole part of a number, as BEES takes a quantity (cut toward zero, kept in 32 bits).
int wholeNumber(double value);

class BeesUnit : public host::TriggerObject {
protected:
    explicit BeesUnit(host::Server& server);

    // One code of the unit and the path it runs.
    struct Path {
        const char* code;
        std::function<bool()> run;
    };

    // Runs the path of the row's code. The pass matches BEES codes in any letter case, so
    // a code written in lower case runs the path of its upper-case form rather than nothing.
    // Success sets Status "9".
    bool runPaths(std::initializer_list<Path> paths);

    // Whether the row's code is this one, in any letter case. Every read or payload that the
    // code shapes asks here, so that a lower-case row is the same push as its upper-case form
    // (a filter dropped for "beeaca" would send every debtor, not just the BEES ones).
    bool typeIs(const char* code) const;

    // Token, then the operation. Success: ReturnMsg "Trace #Id:" and the trace id,
    // APIRequest the payload as sent inside the envelope, APIResponse the reply.
    bool send(const SendStep& step, const Json& payload);

    // Opens the store query; false, with the text logged and left in ReturnMsg, when the read
    // fails (readError + the database's message) or, with notFound not empty, finds no row.
    bool readRows(db::Query& query, const std::string& sql, const std::string& notFound,
                  const std::string& readError);

    // The offset form of a date and time for a payload. A date or time that does not convert
    // fails the row naming the field and its row (what), so the converter's error text never
    // goes out as a date.
    bool offsetDateTime(const std::string& date, const std::string& time, const std::string& what,
                        std::string& out);

    // Reads an item's container into the work variables (host::sld_GetUOMContainer) and says
    // whether it was found. A container that cannot be read is no item without one: found is
    // false and `unread` holds "Failed to read container C1 of item S1" + where + ": " and the
    // database's words, naming the table that failed, not the caller's own.
    bool readContainer(const std::string& containerId, const std::string& stockCode, const std::string& where,
                       std::string& unread);

    // Leaves the text in ReturnMsg, logs it ("! ", direction as given) and answers false.
    bool fail(const std::string& text, host::LogDir dir = host::LogDir::In);

    host::Server& S;
    host::TriggerRecord& T;
};

}  // namespace bees

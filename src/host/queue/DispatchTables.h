#pragma once
#include <string>
#include <vector>

#include "host/queue/HandlerRegistry.h"
#include "host/queue/TriggerRecord.h"

namespace host {

struct Server;

// How a table line compares a row's TxTp with its codes.
enum class TxTpMatch {
    First5,       // the first five characters equal a code
    First4,       // the first four characters equal a code
    Trimmed,      // TxTp without leading and trailing blanks equals a code
    Exact,        // TxTp as stored equals a code
    AnyCaseList,  // TxTp as stored equals a code, letter case ignored
};

bool txtpMatches(TxTpMatch match, const std::vector<std::string>& codes, const std::string& txtp);

// Texts in the tables are patterns over the current trigger:
//   {CR} carriage return, {TX} TxTp, {SC} StockCode, {LC} LinkCode, {DN} DocNo, {AC} Account,
//   {RM} the handler's ReturnMsg, {DETAIL} the success detail, {unit:NAME} a unit text
//   registered under NAME (empty when none is).
std::string expandTriggerText(Server& S, const std::string& pattern, const TriggerRecord& trigger,
                              const std::string& detail = "");

// One line of the head-office table. The global handler and failure text are used when the
// company runs the global stock master (company parameter 65 "G"); empty means the same as
// the stock mode's.
struct RemoteDispatchLine {
    std::vector<std::string> codes;
    TxTpMatch match;
    std::string stockHandler;
    std::string globalHandler;
    std::string stockFailure;
    std::string globalFailure;
    bool detail = false;    // success message carries " - Stock Code : " and the codes
    std::string logBefore;  // logged before the handler runs, when not empty
};

// One line of the store table: a routine, a row object (class name), or the cash-up rows
// that are only marked processed.
struct LocalDispatchLine {
    enum Kind { MarkProcessed, Routine, Object };
    std::vector<std::string> codes;
    TxTpMatch match;
    Kind kind;
    std::string handler;    // routine or class name
    std::string logBefore;  // logged before the handler runs, when not empty
    std::string failure;    // message when the handler fails; empty: the handler's ReturnMsg
};

// The registered names that no line of either table (and no failure text) uses. A misspelt
// name serves nothing while its rows end "9" at head office, so start-up refuses to run with
// one: each is given with its kind ("routine stkbrd_process").
std::vector<std::string> unusedRegistrations(const HandlerRegistry& registry);

// The two tables in test order; built once.
const std::vector<RemoteDispatchLine>& remoteDispatchTable();
const std::vector<LocalDispatchLine>& localDispatchTable();

}  // namespace host

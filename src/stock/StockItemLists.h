#pragma once
// The lists that hang off one stock item of one branch (alternate barcodes, suppliers, alternate
// stock codes, associated items): each download replaces the store's rows of the item named in
// the head-office trigger by head office's rows. The delete and the inserts run as one store
// transaction, so a refused row leaves the item's previous list in place.
#include <functional>
#include <string>
#include <vector>

#include "host/copy/ReplaceRows.h"

namespace host {
struct Server;
struct OTLTriggerFields;
}  // namespace host

namespace stock {

bool stkab_Process(host::Server& S);
bool stkasa_Process(host::Server& S);
bool stkast_Process(host::Server& S);
bool stkass_Process(host::Server& S);

// One list of the trigger's item: read at head office and deleted at the store by company,
// branch, stock code and (unless byLinkCode is false) link code. The read error names the
// table as the log shows it.
host::ReplaceTable itemTable(const host::Server& S, std::string table, std::vector<host::ReplaceColumn> columns,
                             const std::string& readName, bool byLinkCode = true);

// The job of one item list: "[TxTp] - Source Data not Found : " stock code "/" link code when
// head office has none; the dispatcher's text for the type stands for a refused batch.
host::ReplaceJob itemJob(const host::Server& S, std::vector<host::ReplaceTable> tables,
                         host::WhenSourceEmpty whenEmpty = host::WhenSourceEmpty::KeepTargetRows);

// After a list the offline tills read has changed: when the branch keeps offline tills (branch
// parameter 134 "Y"), one "OTLSVR" row per offline till of the trigger's branch with the action
// and the item's fields the action needs. True unless the till writer refuses its fields.
bool notifyOfflineTills(host::Server& S, const std::string& action,
                        const std::function<void(host::OTLTriggerFields&)>& keys);

}  // namespace stock

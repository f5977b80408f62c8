#pragma once
// Head office raises a manual debtor document for a store under the store's company and branch
// as "GSMMIN" (invoice) or "GSMMCR" (credit note); the store gets it as its own "DEBMIN" or
// "DEBMCR", open, stamped now and not yet authorised, whatever status head office's copy has.
namespace host {
struct Server;
class RowReplacement;
}  // namespace host

namespace icdocs {

// Head-office "GSMMIN", "GSMMCR": true with the head-office trigger "9" when the store holds
// the document (added now, or already); otherwise false with the step's text in ReturnMsg.
bool debdoc_Create_ManualDoc(host::Server& S);
bool debdoc_Read_SourceData(host::Server& S, host::RowReplacement& replacement);
bool debdoc_Write_ManualDoc(host::Server& S, host::RowReplacement& replacement);

}  // namespace icdocs

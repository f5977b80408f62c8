#pragma once
// The head-office trigger row that hands a store's document to the partner company's server:
// the partner's company and branch, the document's account and number, the store's own company
// and branch in Text1/Text2 and the document's type in StockCode.
#include <string>

namespace host {
struct Server;
}

namespace icdocs {

// The INSERT of the row for the store trigger being handled, or false when the trigger writer
// refuses it: the refusal is then shown, logged and left in the trigger's ReturnMsg
// ("[" TxTp "] - " and the writer's result). `shareBranch` is the share branch whose master
// named the partner; the message box names it.
bool interCompanyTrigger(host::Server& S, const std::string& co, const std::string& branch, const std::string& txTp,
                         const std::string& shareBranch, std::string& sql);

}  // namespace icdocs

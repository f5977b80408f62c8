#pragma once
// Promotions. Downloads called by the head-office pass, each reading RemoteTrigger and leaving
// its failure text in RemoteTrigger.ReturnMsg: a contract-pricing promotion, a combo promotion
// (recalculated in the store once it is there), a variant promotion and a branch's quick-scan
// buttons, each replacing the store's copy in one store transaction. An upload called by the
// store pass: a contract's header with its file, sent to head office.
#include <string>

#include "host/copy/Layouts.h"

namespace host {
struct Server;
struct TriggerRecord;
}  // namespace host

namespace stock {

bool stkxa_Process(host::Server& S);   // "STKXA...": a contract; "STKXAD" removes it
bool stkcx_Process(host::Server& S);   // "STKCX...": a combo; "STKCXD" removes it
bool stkvx_Process(host::Server& S);   // "STKVX...": a variant promotion; "STKVXD" removes it
bool stkqs_Process(host::Server& S);   // "STKQS...": the quick-scan list of the trigger's branch
bool stkpdf_Process(host::Server& S);  // store "STKX...": a contract header and its file up

// What the promotion downloads share.
namespace promo {

// " WHERE [CO] = .. AND [Branch] = ..": the trigger's company and branch, and the promotion's
// number column when given.
std::string keyOf(const host::TriggerRecord& trigger, const std::string& numberColumn = "",
                  const std::string& number = "");

// A table of the promotion, read and replaced under the key.
host::ReplaceTable table(const host::Layout& layout, const std::string& where, const std::string& readError);

// A contract header as both directions write it: every column read but the marks that say the
// copy came from head office's range (Source "G", OnlineRange "N"); one header per contract.
host::ReplaceTable contractHeader(const std::string& where, const std::string& readError);

// The deletes of every table of the job, run as one store batch: a removal trigger. True when
// the batch ran; otherwise ReturnMsg says so with the database's words.
bool removeAll(host::Server& S, const host::ReplaceJob& job);

// The trigger's DocNo as the whole number a combo or variant promotion is keyed by. Not one:
// the message names it, is logged and left in ReturnMsg, and nothing may be touched.
bool numberFromDocNo(host::Server& S, const std::string& what);

// Once the store holds the promotion: one "OTLSVR" row per offline till of the login branch
// when the branch has offline tills (branch parameter 134 "Y"). The tills are told, never
// asked: the writer's outcome does not change the download's.
void tellOfflineTills(host::Server& S, const std::string& action, const std::string& docNo,
                      const std::string& description);

}  // namespace promo

}  // namespace stock

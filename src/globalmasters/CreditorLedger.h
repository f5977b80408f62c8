#pragma once
// The creditor and ledger master downloads: each replaces the store's copy of head-office
// creditor or ledger rows of the trigger's company (and account, or rebate agreement). Called
// by the head-office pass; each reads RemoteTrigger and leaves its failure text in
// RemoteTrigger.ReturnMsg.
#include <string>
#include <vector>

#include "host/copy/ReplaceRows.h"

namespace host {
struct Server;
class HandlerRegistry;
}  // namespace host

namespace globalmasters {

bool crdcat_Process(host::Server& S);
bool crdgrp_Process(host::Server& S);
bool crdclt_Process(host::Server& S);
bool crdreb_Process(host::Server& S);
bool crdacu_Process(host::Server& S);
bool crdms_Process(host::Server& S);

// The rebate unit keeps the agreement it works on and the read error the dispatcher appends
// to its failure text, from the start of one call to the start of the next.
struct CRDRebatesUnit {
    std::string account;
    long rebateNo = 0;
    std::string crdrb_ReadError;
};
bool crdrb_Process(host::Server& S, CRDRebatesUnit& unit);

bool glgcat_Process(host::Server& S);
bool glgacm_Process(host::Server& S);
bool glgcal_Process(host::Server& S);
bool glgcbt_Process(host::Server& S);
bool glgccm_Process(host::Server& S);
bool glgtgl_Process(host::Server& S);

// Registers the creditor and ledger handlers under their routine names, and the rebate
// unit's read error under "crdrb_ReadError".
void registerCreditorLedgerHandlers(host::HandlerRegistry& registry);

// What the creditor reference units share: the trigger company's rows of one table (and,
// perAccount, of the trigger's account), head office read first, a missing source leaving the
// store's rows alone. A head-office row the INSERT cannot be built from fails the row with its
// field error (the dispatcher's text for these types would not say what is wrong).
host::ReplaceJob creditorJob(const host::Server& S, std::string table, std::vector<host::ReplaceColumn> columns,
                             bool perAccount = false);
// The ledger tables: the same, keyed by company alone, the stock code in the not-found text.
host::ReplaceJob ledgerJob(const host::Server& S, std::string table, std::vector<host::ReplaceColumn> columns);

}  // namespace globalmasters

#pragma once
// The company stock reference downloads: each replaces the store's rows of the trigger's
// company in one reference table by the head-office rows. Called by the head-office pass;
// each reads RemoteTrigger and leaves its failure text in RemoteTrigger.ReturnMsg.
#include "host/copy/ReplaceRows.h"

namespace host {
struct Server;
class HandlerRegistry;
}  // namespace host

namespace stock {

bool stkc0_Process(host::Server& S);
bool stkc1_Process(host::Server& S);
bool stkc2_Process(host::Server& S);
bool stkc3_Process(host::Server& S);
bool stkc4_Process(host::Server& S);
bool stkdep_Process(host::Server& S);
bool stkps_Process(host::Server& S);
bool stkprp_Process(host::Server& S);
bool stkvr_Process(host::Server& S);
bool stkbrd_Process(host::Server& S);
bool stkuom_Process(host::Server& S);
bool stkumc_Process(host::Server& S);
bool stkpct_Process(host::Server& S);
bool stkpkg_Process(host::Server& S);

// Registers every stock handler under its routine name.
void registerStockHandlers(host::HandlerRegistry& registry);

}  // namespace stock

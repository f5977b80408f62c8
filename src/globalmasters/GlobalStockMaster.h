#pragma once
// The global stock master family: while a company runs in global stock master mode (company
// parameter 65 "G") the head-office pass sends the stock master, price and reference triggers
// here instead of to the company stock tables. Each handler reads RemoteTrigger and leaves its
// failure text in RemoteTrigger.ReturnMsg. The item posting groups are served here in both
// modes.
namespace host {
struct Server;
class HandlerRegistry;
}  // namespace host

namespace globalmasters {

// Items, prices and the lists of one item.
bool gsmms_Process(host::Server& S);
// The item download's two halves without the execution, for the benchmark's floor: the read
// of the item's head-office rows, and its statements in SQL batch 1.
bool gsmms_GetSourceData(host::Server& S);
bool gsmms_AddItemSQL(host::Server& S);
bool gsmsp_Process(host::Server& S);
bool gsmab_Process(host::Server& S);
bool gsmasa_Process(host::Server& S);
bool gsmast_Process(host::Server& S);
bool gsmass_Process(host::Server& S);

// Group-wide reference tables.
bool gsmdep_Process(host::Server& S);
bool gsmc1_Process(host::Server& S);
bool gsmc2_Process(host::Server& S);
bool gsmc3_Process(host::Server& S);
bool gsmc4_Process(host::Server& S);
bool gsmps_Process(host::Server& S);
bool gsmvr_Process(host::Server& S);
bool gsmbrd_Process(host::Server& S);
bool gsmuom_Process(host::Server& S);
bool gsmumc_Process(host::Server& S);
bool gsmpct_Process(host::Server& S);
bool gsmpkg_Process(host::Server& S);

// Item posting groups of the trigger's company.
bool stkigp_Process(host::Server& S);

// Registers the handlers above under their routine names.
void registerGlobalStockMasterHandlers(host::HandlerRegistry& registry);

}  // namespace globalmasters

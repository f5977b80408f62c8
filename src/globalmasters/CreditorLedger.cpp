/*
 * Builds the replace jobs for the creditor and ledger downloads and registers their handlers by
 * name. Both public builders go through masterJob, which limits one table to the trigger's
 * company; creditorJob then adds the account filter and the not-found text.
 */
#include "globalmasters/CreditorLedger.h"

#include <memory>

#include "host/queue/HandlerRegistry.h"
#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"

namespace globalmasters {

using namespace host;

namespace {
// The trigger company's rows of one table, head office read first; a row head office cannot
// give raises its field error to the pass.
ReplaceJob masterJob(const Server& S, std::string table, std::vector<ReplaceColumn> columns) {
    // The error text must be built first: the next statement moves the table name away.
    std::string readError = "SQL Error Reading : " + table + "\r";
    ReplaceJob job = readFirstJob(S, companyTable(S, std::move(table), std::move(columns), std::move(readError)));
    job.raiseUnbuildableRow = true;
    return job;
}
}  // namespace

ReplaceJob creditorJob(const Server& S, std::string table, std::vector<ReplaceColumn> columns, bool perAccount) {
    ReplaceJob job = masterJob(S, std::move(table), std::move(columns));
    // The added text begins with AND, so it relies on the company condition already being in the
    // where clause of the job's first table.
    if (perAccount) job.tables[0].where += " AND Account = " + quoted(S.RemoteTrigger.Account);
    job.notFound = tagged(S, " - Source Data not Found");
    return job;
}

// Unlike creditorJob, this keeps whatever not-found text the shared job builder set.
ReplaceJob ledgerJob(const Server& S, std::string table, std::vector<ReplaceColumn> columns) {
    return masterJob(S, std::move(table), std::move(columns));
}

void registerCreditorLedgerHandlers(HandlerRegistry& registry) {
    registry.set("crdcat_Process", crdcat_Process);
    registry.set("crdgrp_Process", crdgrp_Process);
    registry.set("crdclt_Process", crdclt_Process);
    registry.set("crdreb_Process", crdreb_Process);
    registry.set("crdacu_Process", crdacu_Process);
    registry.set("crdms_Process", crdms_Process);
    // The rebate unit's state belongs to this registry's server: one unit per registration.
    auto rebates = std::make_shared<CRDRebatesUnit>();
    // Both lambdas hold the unit through a shared pointer, so it lives as long as either is
    // registered, and the read error handler sees what the latest crdrb_Process call left there.
    registry.set("crdrb_Process", [rebates](Server& S) { return crdrb_Process(S, *rebates); });
    registry.setText("crdrb_ReadError", [rebates](Server&) { return rebates->crdrb_ReadError; });
    registry.set("glgcat_Process", glgcat_Process);
    registry.set("glgacm_Process", glgacm_Process);
    registry.set("glgcal_Process", glgcal_Process);
    registry.set("glgcbt_Process", glgcbt_Process);
    registry.set("glgccm_Process", glgccm_Process);
    registry.set("glgtgl_Process", glgtgl_Process);
}

}  // namespace globalmasters

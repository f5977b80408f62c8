#pragma once
#include <string>

#include "host/writers/RecordWriter.h"

namespace host {

// Builds the INSERT of one SysAudit row (which field of which item changed, from what to
// what, when, by whom, on which machine). It never runs the statement: the caller adds it
// to a batch with its other statements.
class TSysAudit : public RecordWriter {
public:
    TSysAudit() = default;  // every text empty, both values 0

    // Starts a new row: every field and the statement emptied, the values 0. The error
    // code and message are GenerateSQL's own.
    void Prepare();

    // "0" with the statement in zReturnSQL, or the code, " - " and the message of the last
    // failing check, leaving zReturnSQL as it was.
    std::string GenerateSQL();

    // The INSERT of the row into the table named (the writers spell it two ways), the eighteen
    // values quoted and cut to the widths the audit table keeps. svr_AddAuditSQL writes its
    // row through this too, so both statements come from the one column table.
    std::string insertSQL(const char* table) const;

    int zFoundRecID = 0;
    std::string zCO, zBranch, zMODCode, zFormCode, zAccount, zStockCode, zLinkCode, zDescription1, zFieldName,
        zFieldDesc, zOldText, zNewText, zDTODate, zDTOTime, zDTOUser, zDTOMacID;
    double zOldValue = 0;
    double zNewValue = 0;
};

}  // namespace host

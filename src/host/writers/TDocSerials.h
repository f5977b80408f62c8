#pragma once
#include <span>
#include <string>

#include "host/writers/RecordColumns.h"
#include "host/writers/RecordWriter.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace host {

// The data fields of one serial number of a document line.
struct DocSerialsFields {
    std::string zCO, zBranch, zTxTp, zTillNo, zDocNo, zAccount, zTranDate, zStockCode, zLinkCode, zSerialNo,
        zLinkedSerialNo;
    int zLineNo = 0;
    int zNoOfBox = 0;
};

// Builds the INSERT of one DOCSerials row. It never runs the statement. The serial can
// first be looked for on the connection given here, so that it is not stored twice.
class TDocSerials : public DocSerialsFields, public RecordWriter {
public:
    explicit TDocSerials(db::Connection& xDatabase);

    // Starts a new row: CheckDups "Y", every other field empty or 0, the statement empty.
    void Prepare();

    // "0" with the statement in zReturnSQL, or the code, " - " and the message of the first
    // failing check, leaving zReturnSQL as it was.
    std::string GenerateSQL();

    static std::span<const RecordColumn<DocSerialsFields>> columns();

    db::Connection& zDatabase;
    db::Query zQuery;
    std::string zCheckDups;  // "Y": refuse a serial already stored for the same line
};

}  // namespace host

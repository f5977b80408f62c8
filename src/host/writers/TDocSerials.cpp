/*
 * Builds the INSERT for one serial number row of a document, with the same cycle as the header
 * writer: Prepare, set the fields, GenerateSQL, then read zReturnSQL if "0" came back. The
 * stored-row check looks at company, branch, transaction type and document number, not at the line
 * or the serial. The serials of one document must therefore all be generated before the first of
 * their INSERTs is run, or be generated with zCheckDups set to something other than "Y".
 */
#include "host/writers/TDocSerials.h"

#include <array>

#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace host {

namespace {

// Several column names differ in case from their fields, such as Serialno for zSerialNo. The
// spelling here is what goes into the statement.
const std::array<RecordColumn<DocSerialsFields>, 13> SerialColumns{{
    {"CO", &DocSerialsFields::zCO},
    {"Branch", &DocSerialsFields::zBranch},
    {"TxTp", &DocSerialsFields::zTxTp},
    {"Tillno", &DocSerialsFields::zTillNo},
    {"DocNo", &DocSerialsFields::zDocNo},
    {"Account", &DocSerialsFields::zAccount},
    {"TranDate", &DocSerialsFields::zTranDate},
    {"LineNo", &DocSerialsFields::zLineNo},
    {"StockCode", &DocSerialsFields::zStockCode},
    {"LinkCode", &DocSerialsFields::zLinkCode},
    {"Serialno", &DocSerialsFields::zSerialNo},
    {"Linkedserialno", &DocSerialsFields::zLinkedSerialNo},
    {"Noofbox", &DocSerialsFields::zNoOfBox},
}};

}  // namespace

TDocSerials::TDocSerials(db::Connection& xDatabase) : zDatabase(xDatabase) {}

std::span<const RecordColumn<DocSerialsFields>> TDocSerials::columns() { return SerialColumns; }

// Without this call zCheckDups is empty and GenerateSQL skips the stored-row check.
void TDocSerials::Prepare() {
    static_cast<DocSerialsFields&>(*this) = DocSerialsFields();
    zReturnSQL.clear();
    zCheckDups = "Y";
}

// TxTp is required here, as it is part of the key the check below searches by. NOLOCK also reads
// uncommitted rows, so a serial inserted in a transaction that is still open already counts as
// stored.
std::string TDocSerials::GenerateSQL() {
    clearError();
    if (os::trim(zCO).empty()) return fail("1", "Company Code is Blank");
    if (os::trim(zBranch).empty()) return fail("2", "Branch Code is Blank");
    if (os::trim(zTxTp).empty()) return fail("3", "TxTp is Blank");

    // Per document, not per serial: serials are written with their document, so any serial
    // row of it already stored means the document itself was uploaded before (a second
    // upload would double every serial of it).
    if (zCheckDups == "Y" &&
        refuseStored(zQuery, zDatabase,
                     "SELECT RecID FROM DOCSerials WITH (NOLOCK)  WHERE CO = " + quoted(zCO) +
                         " AND Branch = " + quoted(zBranch) + " AND TxTp = " + quoted(zTxTp) +
                         " AND DocNo = " + quoted(zDocNo),
                     "DOCSerials", zDocNo, zTxTp))
        return failure();

    zReturnSQL = std::string("INSERT INTO DOCSerials ( ") + recordColumnNames<DocSerialsFields>(SerialColumns) +
                 " ) VALUES ( " + recordValues<DocSerialsFields>(*this, SerialColumns) + ")";
    return "0";
}

}  // namespace host

/*
 * Checks one document serial record and produces the insert statement for DOCSerials, without
 * running it. A caller resets the object with Prepare, fills the fields and then calls
 * GenerateSQL, which validates, optionally looks for a duplicate in the database and stores the
 * statement in zReturnSQL. The outcome is given as the returned text and also in zErrorCode and
 * zErrorMessage.
 */
#include "host/TDocSerials.h"

#include <array>

#include "host/SqlBatch.h"
#include "platform/os/Format.h"

namespace host {

namespace {

// Column names and values are both generated from this table, which keeps them in step; a new
// column needs one entry here.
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

void TDocSerials::Prepare() {
    // Assigning through the base class resets the record fields alone; the database connection
    // stays, and the members outside the record are set separately below.
    static_cast<DocSerialsFields&>(*this) = DocSerialsFields();
    zReturnSQL.clear();
    zCheckDups = "Y";
}

std::string TDocSerials::GenerateSQL() {
    zErrorCode = "0";
    zErrorMessage.clear();
    // Records the failure and forms the returned text, so a blank branch gives "2 - Branch Code is
    // Blank".
    auto fail = [&](const char* code, std::string message) {
        zErrorCode = code;
        zErrorMessage = std::move(message);
        return zErrorCode + " - " + zErrorMessage;
    };
    if (os::trim(zCO).empty()) return fail("1", "Company Code is Blank");
    if (os::trim(zBranch).empty()) return fail("2", "Branch Code is Blank");
    if (os::trim(zTxTp).empty()) return fail("3", "TxTp is Blank");

    // A document holds many serials, several on one line: only the same serial of the same
    // item on the same line of the same document is a duplicate.
    if (zCheckDups == "Y") {
        try {
            zQuery.close();
            zQuery.open(zDatabase, "SELECT RecID FROM DOCSerials WITH (NOLOCK)  WHERE CO = " + quoted(zCO) +
                                       " AND Branch = " + quoted(zBranch) + " AND TxTp = " + quoted(zTxTp) +
                                       " AND DocNo = " + quoted(zDocNo) + " AND LineNo = " + quotedInteger(zLineNo) +
                                       " AND StockCode = " + quoted(zStockCode) +
                                       " AND Serialno = " + quoted(zSerialNo));
            bool found = !zQuery.eof();
            zQuery.close();
            if (found) return fail("98", "Duplicate Document Found. Doc.No : " + zDocNo + "  [" + zTxTp + "]");
        } catch (const std::exception& e) {
            // Closing here leaves the member query ready for the next call.
            zQuery.close();
            return fail("99", std::string("SQL Error Reading DOCSerials. - ") + e.what());
        }
    }

    zReturnSQL = std::string("INSERT INTO DOCSerials ( ") + recordColumnNames<DocSerialsFields>(SerialColumns) +
                 " ) VALUES ( " + recordValues<DocSerialsFields>(*this, SerialColumns) + ")";
    return "0";
}

}  // namespace host

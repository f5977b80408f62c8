/*
 * Builds the INSERT that records one field change in the audit table. GenerateSQL requires the
 * company, branch, module and the four DTO stamps, then lets insertSQL format the row from
 * AuditColumns. Nothing is filled in by default, so the caller must supply the stamps after
 * Prepare.
 */
#include "host/writers/TSysAudit.h"

#include <array>

#include "host/writers/RecordColumns.h"
#include "platform/os/Format.h"

namespace host {

namespace {

using Column = RecordColumn<TSysAudit>;

// Old and new content each have a text and a numeric column, and all four are written for every
// row. A text of 230 characters in zOldText is stored as its first 200.
const std::array<Column, 18> AuditColumns{{
    {"CO", &TSysAudit::zCO},
    {"Branch", &TSysAudit::zBranch},
    {"ModCode", &TSysAudit::zMODCode},
    {"FormCode", &TSysAudit::zFormCode},
    {"Account", &TSysAudit::zAccount},
    {"StockCode", &TSysAudit::zStockCode},
    {"LinkCode", &TSysAudit::zLinkCode},
    {"Description1", &TSysAudit::zDescription1, 50},
    {"FieldName", &TSysAudit::zFieldName, 50},
    {"FieldDesc", &TSysAudit::zFieldDesc, 200},
    {"OldText", &TSysAudit::zOldText, 200},
    {"NewText", &TSysAudit::zNewText, 200},
    {"OldValue", &TSysAudit::zOldValue},
    {"NewValue", &TSysAudit::zNewValue},
    {"DTODate", &TSysAudit::zDTODate, 10},
    {"DTOTime", &TSysAudit::zDTOTime, 8},
    {"DTOUser", &TSysAudit::zDTOUser},
    {"DTOMacID", &TSysAudit::zDTOMacID},
}};

}  // namespace

void TSysAudit::Prepare() {
    // The assignment below replaces the whole object, base class included, so the error state is
    // set aside first and put back afterwards.
    std::string errorCode = std::move(zErrorCode), errorMessage = std::move(zErrorMessage);
    *this = TSysAudit();
    zErrorCode = std::move(errorCode);
    zErrorMessage = std::move(errorMessage);
}

// Does no checking and leaves zReturnSQL alone, so a direct caller has to make sure the required
// fields are set. The table name goes in unquoted.
std::string TSysAudit::insertSQL(const char* table) const {
    return std::string("INSERT INTO ") + table + " ( " + recordColumnNames<TSysAudit>(AuditColumns) + " ) VALUES ( " +
           recordValues(*this, AuditColumns) + ")";
}

std::string TSysAudit::GenerateSQL() {
    clearError();
    // Every check runs, so the caller hears of the last field missing, not the first.
    auto check = [&](const std::string& value, const char* code, const char* message) {
        // A later note replaces an earlier one: with zCO and zDTOUser both blank, the result is "6
        // - TimeStamp User is Blank".
        if (os::trim(value).empty()) note(code, message);
    };
    check(zCO, "1", "Company Code is Blank");
    check(zBranch, "2", "Branch Code is Blank");
    check(zMODCode, "3", "Module Code is Blank");
    check(zDTODate, "4", "TimeStamp DATE is Blank");
    check(zDTOTime, "5", "TimeStamp TIME is Blank");
    check(zDTOUser, "6", "TimeStamp User is Blank");
    check(zDTOMacID, "7", "TimeStamp MacID is Blank");
    if (failed()) return failure();

    zReturnSQL = insertSQL("SYSAUDIT");
    return "0";
}

}  // namespace host

/*
 * Runs the caller's SELECT for an already stored document and returns true when the new one must
 * be refused, with the reason noted.
 */
#include "host/RecordWriter.h"

#include <exception>

namespace host {

bool RecordWriter::refuseStored(db::Query& query, db::Connection& database, const std::string& select,
                                const char* table, const std::string& docNo, const std::string& txTp) {
    try {
        query.close();
        query.open(database, select);
        bool found = !query.eof();
        query.close();
        if (!found) return false;
        note("98", "Duplicate Document Found. Doc.No : " + docNo + "  [" + txTp + "]");
    } catch (const std::exception& e) {
        query.close();
        note("99", std::string("SQL Error Reading ") + table + ". - " + e.what());
    }
    // A failed read refuses too, since it cannot rule out a duplicate.
    return true;
}

}  // namespace host

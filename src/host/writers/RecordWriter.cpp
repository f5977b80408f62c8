/*
 * Guards against storing a document twice by running the caller's select first.
 */
#include "host/writers/RecordWriter.h"

#include "host/server/ReadQuery.h"

namespace host {

bool RecordWriter::refuseStored(db::Query& query, db::Connection& database, const std::string& select,
                                const char* table, const std::string& docNo, const std::string& txTp) {
    const ReadStatus read = readQuery(query, database, select);
    const bool found = !query.eof();
    query.close();
    // The read is judged first, since after a failed one an empty result does not prove the row is
    // new.
    if (!read) note("99", std::string("SQL Error Reading ") + table + ". - " + read.message);
    else if (found) note("98", "Duplicate Document Found. Doc.No : " + docNo + "  [" + txTp + "]");
    return !read || found;
}

}  // namespace host

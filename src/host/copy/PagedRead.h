#pragma once
// Reading a large selection a page at a time. A query holds its whole result in memory (every
// handler's loop expects that), so a read of every debtor or every row of a table grows with
// the table; a paged read holds one page, whatever the number of rows.
//
// Traps:
// - The rows come in RecID order: first the RecIDs of the condition (ten pages' worth a read,
//   after the last one read), then the rows of each page by their RecIDs. A page read as
//   "condition, RecID after the last, ORDER BY RecID" would let the database answer from the
//   condition's index and sort every remaining row of it for every page, which grows with the
//   square of the selection. The table must have the suite's RecID column.
// - A row added while the read runs is read when its RecID lies beyond the last one read; a
//   row deleted after its RecID was read is not (its page simply lacks it).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Query.h"

namespace host {

class PagedRead {
public:
    // condition: the key condition, with or without its WHERE, empty for the whole table;
    // columns: the select list of the row reads, "*" or the columns the reader needs.
    PagedRead(db::Connection& source, std::string table, std::string condition, std::string columns = "*",
              std::size_t pageRows = 1000);

    // Opens the next page of rows into `page`; false, with `page` closed, when no row is left.
    // A read that fails throws the database's error (db::Error); the reader stops there.
    bool next(db::Query& page);

    // The reads: the RecIDs of the condition after the last one read (from the first when none
    // has been read), then the rows of a page.
    static std::string keySql(const std::string& table, const std::string& condition, std::size_t rows,
                              std::optional<long long> after);
    static std::string rowSql(const std::string& table, const std::string& columns,
                              const std::vector<long long>& recIDs);

private:
    db::Connection& source_;
    std::string table_, condition_, columns_;
    std::size_t pageRows_;
    db::Query keys_;
    std::optional<long long> after_;  // none before the first key read
    bool lastKeys_ = false;  // the last key read came short: no RecIDs beyond it
    std::vector<long long> recIDs_;
};

}  // namespace host

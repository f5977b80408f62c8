#include "host/copy/PagedRead.h"

#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace host {

namespace {

// The condition without its WHERE, so that the page condition can follow it.
std::string bareCondition(const std::string& where) {
    std::string c = os::trim(where);
    if (os::upper(c.substr(0, 6)) == "WHERE ") c = os::trim(c.substr(6));
    return c;
}

}  // namespace

PagedRead::PagedRead(db::Connection& source, std::string table, std::string condition, std::string columns,
                     std::size_t pageRows)
    : source_(source),
      table_(std::move(table)),
      condition_(std::move(condition)),
      columns_(std::move(columns)),
      pageRows_(pageRows == 0 ? 1 : pageRows) {}

std::string PagedRead::keySql(const std::string& table, const std::string& condition, std::size_t rows,
                              std::optional<long long> after) {
    // The condition in brackets: an OR of its own must not reach past the page condition.
    std::vector<std::string> conditions;
    if (std::string c = bareCondition(condition); !c.empty()) conditions.push_back("(" + c + ")");
    // The first read has no lower bound at all: the smallest 64-bit number as one would
    // overflow SQL Server's int RecID column (Msg 248) and fail every paged read.
    if (after) conditions.push_back("[RecID] > " + quotedInteger(*after));
    std::string where;
    for (const std::string& c : conditions) where += (where.empty() ? " WHERE " : " AND ") + c;
    return "SELECT TOP (" + std::to_string(rows) + ") [RecID] FROM " + table + " WITH (NOLOCK)" + where +
           " ORDER BY [RecID]";
}

std::string PagedRead::rowSql(const std::string& table, const std::string& columns,
                              const std::vector<long long>& recIDs) {
    std::string list;
    for (long long id : recIDs) list += (list.empty() ? "" : ",") + quotedInteger(id);
    return "SELECT " + columns + " FROM " + table + " WITH (NOLOCK) WHERE [RecID] IN (" + list + ") ORDER BY [RecID]";
}

bool PagedRead::next(db::Query& page) {
    page.close();
    const std::size_t keysPerRead = pageRows_ * 10;
    if (keys_.eof()) {
        // The RecIDs of a finished read go at once: a reader that goes on to send what it
        // read should not carry ten pages' worth of them along.
        keys_.close();
        if (lastKeys_) return false;
        // The page reads open their queries themselves and let a failure throw, outside the one
        // read path: next() already answers "a page" or "the end", and every reader's loop turns
        // the throw into its own row failure, in the middle of what it has sent.
        keys_.open(source_, keySql(table_, condition_, keysPerRead, after_));
        lastKeys_ = keys_.recordCount() < keysPerRead;
        keys_.first();
        if (keys_.eof()) {
            keys_.close();
            return false;
        }
    }
    recIDs_.clear();
    for (; !keys_.eof() && recIDs_.size() < pageRows_; keys_.next()) recIDs_.push_back(keys_.fieldAt(0).asInteger());
    after_ = recIDs_.back();
    page.open(source_, rowSql(table_, columns_, recIDs_));  // throws, as the key read above
    return true;
}

}  // namespace host

#include "platform/db/Query.h"

#include "platform/db/Error.h"

namespace db {

void Query::open(Connection& connection, const std::string& sql) {
    close();
    result_ = connection.query(sql);
    row_ = 0;
    active_ = true;
}

void Query::close() {
    result_ = ResultSet{};
    row_ = 0;
    active_ = false;
}

void Query::releaseRecord() {
    if (!eof()) std::vector<Cell>().swap(result_.rows[row_]);
}

// The check comes before the index in a statement of its own: in rows[row_][readable(...)] the
// row is indexed first, past the last one when there is no current record.
std::string Query::take(std::string_view name) {
    const std::size_t at = readable(column(name), name);
    return result_.rows[row_][at].take();
}

Field Query::field(std::string_view name) const {
    const std::size_t at = readable(column(name), name);
    return Field(&result_.rows[row_][at]);
}

Field Query::fieldAt(std::size_t column) const {
    if (column >= result_.columns.size()) throw Error("Field " + std::to_string(column) + " not found");
    const std::size_t at = readable(column, result_.columns[column]);
    return Field(&result_.rows[row_][at]);
}

std::size_t Query::column(std::string_view name) const {
    const int index = result_.columnIndex(name);
    if (index < 0) throw Error("Field '" + std::string(name) + "' not found");
    return static_cast<std::size_t>(index);
}

std::size_t Query::readable(std::size_t column, std::string_view name) const {
    if (eof()) throw Error("Field '" + std::string(name) + "': no current record");
    if (column >= result_.rows[row_].size()) throw Error("Field '" + std::string(name) + "': its record was released");
    return column;
}

}  // namespace db

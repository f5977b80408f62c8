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

std::string Query::take(std::string_view name) {
    field(name);  // the same refusals as a read
    Cell& cell = result_.rows[row_][static_cast<std::size_t>(result_.columnIndex(name))];
    return cell.take();
}

Field Query::field(std::string_view name) const {
    int column = result_.columnIndex(name);
    if (column < 0) throw Error("Field '" + std::string(name) + "' not found");
    if (eof()) throw Error("Field '" + std::string(name) + "': no current record");
    return cell(row_, static_cast<std::size_t>(column), name);
}

Field Query::cell(std::size_t row, std::size_t column, std::string_view name) const {
    const std::vector<Cell>& record = result_.rows[row];
    if (column >= record.size()) throw Error("Field '" + std::string(name) + "': its record was released");
    return Field(&record[column]);
}

Field Query::fieldAt(std::size_t column) const {
    if (column >= result_.columns.size()) throw Error("Field " + std::to_string(column) + " not found");
    if (eof()) throw Error("Field '" + result_.columns[column] + "': no current record");
    return cell(row_, column, result_.columns[column]);
}

}  // namespace db

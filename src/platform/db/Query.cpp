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

Field Query::field(std::string_view name) const {
    int column = result_.columnIndex(name);
    if (column < 0) throw Error("Field '" + std::string(name) + "' not found");
    if (eof()) throw Error("Field '" + std::string(name) + "': no current record");
    return Field(&result_.rows[row_][static_cast<std::size_t>(column)]);
}

Field Query::fieldAt(std::size_t column) const {
    if (column >= result_.columns.size()) throw Error("Field " + std::to_string(column) + " not found");
    if (eof()) throw Error("Field '" + result_.columns[column] + "': no current record");
    return Field(&result_.rows[row_][column]);
}

}  // namespace db

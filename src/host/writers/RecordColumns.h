#pragma once
#include <string>
#include <variant>

#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace host {

// One column of a record writer's INSERT and the field that feeds it. The wide document
// rows are described by a table of these, so that the column list and the value list of a
// statement come from one place and can never drift apart by a column.
template <class Row>
struct RecordColumn {
    const char* name;
    std::variant<std::string Row::*, double Row::*, int Row::*> field;
    // Texts only: the characters the column keeps (0 keeps the whole text). The writers cut
    // a text themselves, since SQL Server refuses the whole batch over one text too long.
    std::size_t width = 0;
};

// The value of one column as the statement writes it: every value a quoted text, numbers
// in fixed notation.
template <class Row>
std::string recordValue(const Row& row, const RecordColumn<Row>& column) {
    if (auto text = std::get_if<std::string Row::*>(&column.field)) {
        const std::string& value = row.**text;
        return quoted(column.width ? os::leftChars(value, column.width) : value);
    }
    if (auto number = std::get_if<double Row::*>(&column.field)) return quotedNumber(row.**number, column.name);
    return quotedInteger(row.*std::get<int Row::*>(column.field));
}

// "[A], [B], ..." for the column list of the INSERT.
template <class Row, class Columns>
std::string recordColumnNames(const Columns& columns) {
    std::string out;
    for (const RecordColumn<Row>& c : columns) {
        if (!out.empty()) out += ", ";
        out += '[';
        out += c.name;
        out += ']';
    }
    return out;
}

// "'a','b',..." for the value list of the INSERT, in the order of the columns.
template <class Row, class Columns>
std::string recordValues(const Row& row, const Columns& columns) {
    std::string out;
    for (const RecordColumn<Row>& c : columns) {
        if (!out.empty()) out += ',';
        out += recordValue(row, c);
    }
    return out;
}

}  // namespace host

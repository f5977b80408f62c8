#pragma once
// A record writer filled from a row of the same table: every field takes the column of its
// own name. Where the source lacks a column the field keeps what Prepare gave it.
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/writers/RecordColumns.h"
#include "platform/db/Query.h"

namespace icdocs {

template <class Row>
class RecordFromRow {
public:
    // `skip` names columns that keep their Prepare value whatever the source holds.
    explicit RecordFromRow(std::span<const host::RecordColumn<Row>> columns,
                           std::vector<std::string_view> skip = {})
        : columns_(columns), skip_(std::move(skip)) {}

    // Throws db::Error for a value that is not of its column's kind.
    void fill(Row& row, const db::Query& source) {
        // The positions are found once per result layout: a document's lines share one.
        if (source.result().columns != seen_) {
            seen_ = source.result().columns;
            index_.assign(columns_.size(), -1);
            for (std::size_t i = 0; i < columns_.size(); ++i)
                if (!skipped(columns_[i].name)) index_[i] = source.result().columnIndex(columns_[i].name);
        }
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (index_[i] < 0) continue;
            db::Field field = source.fieldAt(static_cast<std::size_t>(index_[i]));
            const auto& target = columns_[i].field;
            if (auto text = std::get_if<std::string Row::*>(&target)) row.**text = field.asString();
            else if (auto number = std::get_if<double Row::*>(&target)) row.**number = field.asFloat();
            else row.*std::get<int Row::*>(target) = static_cast<int>(field.asInteger());
        }
    }

private:
    bool skipped(std::string_view name) const {
        for (std::string_view s : skip_)
            if (s == name) return true;
        return false;
    }

    std::span<const host::RecordColumn<Row>> columns_;
    std::vector<std::string_view> skip_;
    std::vector<std::string> seen_;
    std::vector<int> index_;
};

}  // namespace icdocs

/*
 * Stores table cells as text under a caption row and converts them to numbers on request. The
 * captions decide both whether the grid exists and how wide its rows are, so create comes before
 * append.
 */
#include "host/config/Grid.h"

#include <charconv>
#include <stdexcept>

#include "platform/os/Format.h"

namespace host {

void Grid::create(std::vector<std::string> captions) {
    captions_ = std::move(captions);
    rows_.clear();
}

void Grid::free() {
    captions_.clear();
    rows_.clear();
}

void Grid::reset() { rows_.clear(); }

void Grid::append(std::vector<std::string> cells) {
    if (!exists()) throw std::logic_error("append to a grid that was not created");
    cells.resize(captions_.size());
    rows_.push_back(std::move(cells));
}

// Both indexes are checked: a row or column out of range throws std::out_of_range.
const std::string& Grid::cell(std::size_t row, std::size_t column) const { return rows_.at(row).at(column); }

void Grid::setCell(std::size_t row, std::size_t column, std::string value) {
    rows_.at(row).at(column) = std::move(value);
}

namespace {
template <typename T>
std::optional<T> parse(const std::string& raw) {
    std::string text = os::trim(raw);
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end is compared too: " 12 "
    // reads as 12, but "12.5" as a whole number gives nullopt.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

std::optional<long long> wholeNumber(const std::string& text) { return parse<long long>(text); }
std::optional<double> decimalNumber(const std::string& text) { return parse<double>(text); }

std::optional<long long> Grid::integer(std::size_t row, std::size_t column) const {
    return wholeNumber(cell(row, column));
}

std::optional<double> Grid::number(std::size_t row, std::size_t column) const {
    return decimalNumber(cell(row, column));
}

}  // namespace host

#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace host {

// A text read as a whole number or a number the way the loaded tables are read: blanks
// around it ignored, nothing else allowed; nullopt when it is not one.
std::optional<long long> wholeNumber(const std::string& text);
std::optional<double> decimalNumber(const std::string& text);

// A hidden table of text cells: a header row of column captions and data rows below it.
// Numbers are kept as their decimal text and read back as numbers, as the loaders always
// stored them. A table exists from create() to free(); a freed table has no header and no
// rows, so a reader that runs before the first login simply finds nothing.
class Grid {
public:
    Grid() = default;
    explicit Grid(std::vector<std::string> captions) : captions_(std::move(captions)) {}

    void create(std::vector<std::string> captions);
    void free();
    // Back to the header row alone.
    void reset();
    bool exists() const { return !captions_.empty(); }

    const std::vector<std::string>& captions() const { return captions_; }
    std::size_t rowCount() const { return rows_.size(); }

    // Adds a data row at the end; missing cells are empty, surplus cells are dropped.
    void append(std::vector<std::string> cells);

    const std::string& cell(std::size_t row, std::size_t column) const;
    void setCell(std::size_t row, std::size_t column, std::string value);
    // The cell read as a whole number or a number; nullopt when it is not one.
    std::optional<long long> integer(std::size_t row, std::size_t column) const;
    std::optional<double> number(std::size_t row, std::size_t column) const;

private:
    std::vector<std::string> captions_;
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace host

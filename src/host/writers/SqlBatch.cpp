#include "host/writers/SqlBatch.h"

#include <algorithm>
#include <cmath>

#include "host/server/Server.h"
#include "platform/db/Connection.h"
#include "platform/os/Format.h"

namespace host {

namespace {
bool addLine(std::vector<std::string>& batch, const std::string& sql, const std::string& mode) {
    if (os::upper(mode) == "NEW") batch.clear();
    // One allocation per line: a wide upload adds tens of thousands of long ones.
    std::string line;
    line.reserve(sql.size() + 2);
    line += sql;
    line += " ;";
    batch.push_back(std::move(line));
    return true;
}
}  // namespace

bool sfg_AddSQL(Server& S, const std::string& sql, const std::string& mode) { return addLine(S.SQLBatch, sql, mode); }
bool sfg_AddSQL2(Server& S, const std::string& sql, const std::string& mode) {
    return addLine(S.SQLBatch2, sql, mode);
}
void sfg_ClearSQL(Server& S) { S.SQLBatch.clear(); }
void sfg_ClearSQL2(Server& S) { S.SQLBatch2.clear(); }

std::string batchText(const std::vector<std::string>& batch) { return db::joinLines(batch); }

std::string quoted(const std::string& text) {
    // A text ends at its first NUL, as every database path reads one (docs/databases.md, the NUL rule).
    const std::size_t end = std::min(text.find('\0'), text.size());
    std::string out;
    out.reserve(end + static_cast<std::size_t>(std::count(text.begin(), text.begin() + end, '\'')) + 2);
    out += '\'';
    // Copied a run at a time up to each quote, which is doubled: a statement may carry a
    // whole payload as one text.
    for (std::size_t from = 0; from < end;) {
        const std::size_t quote = std::min(text.find('\'', from), end);
        out.append(text, from, quote - from);
        if (quote == end) break;
        out += "''";
        from = quote + 1;
    }
    out += '\'';
    return out;
}

std::string numberText(double value, std::string_view column) {
    if (!std::isfinite(value))
        throw os::NonFiniteNumber("Column [" + std::string(column) + "] is not a finite number: " +
                                  os::nonFiniteName(value) + " - nothing written");
    return os::formatNumber(value);
}
std::string quotedNumber(double value, std::string_view column) { return quoted(numberText(value, column)); }
std::string quotedInteger(long long value) { return quoted(os::formatInteger(value)); }

}  // namespace host

/*
 * Makes one pass over the SQL text, copying it to the output piece by piece and putting a ? where
 * a marker stood, while noting which parameter that ? takes. The noted indexes then line the
 * values up for binding. Both steps need the same parameter list in the same order, since an index
 * is a position in it, and the values handed back are views that own no bytes.
 */
#include "platform/db/ParameterMarkers.h"

#include "platform/db/Error.h"
#include "platform/os/Format.h"

namespace db {

namespace {

// Bytes from 0x80 up count as letters, so a UTF-8 character in a name is never split.
bool nameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool namePart(unsigned char c) { return nameStart(c) || (c >= '0' && c <= '9'); }

}  // namespace

PositionalStatement positionalMarkers(std::string_view sql, const std::vector<Parameter>& params) {
    std::vector<std::string> names;
    for (const Parameter& p : params) {
        std::string name = os::upper(p.name);
        if (name.empty()) throw Error("A parameter without a name");
        for (const std::string& other : names)
            if (other == name) throw Error("The parameter :" + p.name + " is given twice");
        names.push_back(std::move(name));
    }
    std::vector<bool> used(params.size(), false);
    PositionalStatement out;
    out.sql.reserve(sql.size());
    const std::size_t n = sql.size();
    std::size_t i = 0;
    // Copies a quoted run through unchanged; two closers in a row stand for one.
    auto copyQuoted = [&](char close) {
        // In 'it''s' the pair at 3 and 4 is skipped, the scan goes on at 5 and the quote at 6
        // closes; i ends just past it.
        std::size_t k = i + 1;
        while (k < n) {
            if (sql[k] == close) {
                if (k + 1 < n && sql[k + 1] == close) { k += 2; continue; }
                break;
            }
            ++k;
        }
        if (k >= n) throw Error("Unterminated quote in the SQL text");
        out.sql.append(sql.substr(i, k + 1 - i));
        i = k + 1;
    };
    while (i < n) {
        char c = sql[i];
        if (c == '\'' || c == '"') { copyQuoted(c); continue; }
        if (c == '[') { copyQuoted(']'); continue; }
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            std::size_t e = sql.find('\n', i);
            e = e == std::string_view::npos ? n : e;
            out.sql.append(sql.substr(i, e - i));
            i = e;
            continue;
        }
        if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            std::size_t e = sql.find("*/", i + 2);
            if (e == std::string_view::npos) throw Error("Unterminated comment in the SQL text");
            out.sql.append(sql.substr(i, e + 2 - i));
            i = e + 2;
            continue;
        }
        if (c == '?') throw Error("The SQL text holds the parameter marker ?, which takes a value by position: values are bound by name (:name)");
        // A name character before the colon rules a marker out: a:b is copied as it stands, and so
        // is :1, since a name cannot start with a digit.
        if (c == ':' && i + 1 < n && nameStart(static_cast<unsigned char>(sql[i + 1])) &&
            (i == 0 || !namePart(static_cast<unsigned char>(sql[i - 1])))) {
            std::size_t e = i + 1;
            while (e < n && namePart(static_cast<unsigned char>(sql[e]))) ++e;
            // With the parameters id and day, "d = :Day OR e = :DAY" becomes "d = ? OR e = ?" with
            // the order 1, 1.
            std::string name = os::upper(sql.substr(i + 1, e - i - 1));
            std::size_t index = 0;
            while (index < names.size() && names[index] != name) ++index;
            if (index == names.size())
                throw Error("The SQL text holds the parameter marker " + std::string(sql.substr(i, e - i)) +
                            ", which has no value");
            used[index] = true;
            out.order.push_back(index);
            out.sql += '?';
            i = e;
            continue;
        }
        out.sql += c;
        ++i;
    }
    for (std::size_t k = 0; k < params.size(); ++k)
        if (!used[k]) throw Error("The parameter :" + params[k].name + " is not in the SQL text");
    return out;
}

std::vector<std::string_view> orderedValues(const PositionalStatement& statement, const std::vector<Parameter>& params) {
    std::vector<std::string_view> values;
    values.reserve(statement.order.size());
    for (std::size_t index : statement.order) values.emplace_back(params[index].bytes);
    return values;
}

}  // namespace db

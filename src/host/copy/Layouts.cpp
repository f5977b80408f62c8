/*
 * Turns a layout into the column list of a SELECT and into replacement columns, both in layout
 * order, and finds single columns by name.
 */
#include "host/copy/Layouts.h"

#include "platform/os/Format.h"

namespace host {

const LayoutColumn* Layout::find(std::string_view name) const {
    // The pointer returned leads into the array the layout views, so it lasts only as long as that
    // array.
    for (const LayoutColumn& c : columns)
        if (os::equalsNoCase(c.name, name)) return &c;
    return nullptr;
}

std::string selectList(const Layout& layout) {
    std::string out;
    for (const LayoutColumn& c : layout.columns) {
        if (!out.empty()) out += ", ";
        out += '[';
        out += c.name;
        out += ']';
    }
    return out;
}

std::vector<ReplaceColumn> replaceColumns(const Layout& layout) {
    std::vector<ReplaceColumn> out;
    out.reserve(layout.size());
    for (const LayoutColumn& c : layout.columns) {
        ReplaceColumn column;
        column.name = std::string(c.name);
        column.kind = c.kind;
        out.push_back(std::move(column));
    }
    return out;
}

}  // namespace host

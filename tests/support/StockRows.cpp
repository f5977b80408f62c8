#include "support/StockRows.h"

#include "host/SqlBatch.h"
#include "platform/os/Format.h"

namespace testsupport {

void putRow(const std::filesystem::path& db, const host::Layout& layout,
            const std::map<std::string, std::string>& values, const std::string& origin) {
    std::string names, row;
    for (const host::LayoutColumn& c : layout.columns) {
        std::string name(c.name), value;
        if (auto it = values.find(name); it != values.end()) value = it->second;
        else if (name == "CO") value = "01";
        else if (name == "Branch") value = "001";
        else if (c.kind == host::ColumnKind::Integer) value = "7";
        else if (c.kind == host::ColumnKind::Number) value = "2.5";
        else value = origin + " " + name;
        names += (names.empty() ? "" : ", ") + name;
        row += (row.empty() ? "" : ", ") + host::quoted(value);
    }
    script(db, "INSERT INTO " + std::string(layout.table) + " (" + names + ") VALUES (" + row + ")");
}

std::string layoutRows(const std::filesystem::path& db, const host::Layout& layout, const std::string& where,
                       const std::string& except) {
    std::string names;
    for (const host::LayoutColumn& c : layout.columns)
        if (!os::equalsNoCase(c.name, except)) names += (names.empty() ? "" : ", ") + std::string(c.name);
    return rowsOf(db, "SELECT " + names + " FROM " + std::string(layout.table) + " WHERE " + where + " ORDER BY " +
                          names);
}

}  // namespace testsupport

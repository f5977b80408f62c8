#include "platform/db/ConnectionFactory.h"

#include <filesystem>

#include "platform/db/Error.h"
#include "platform/db/SqliteConnection.h"
#include "platform/os/Format.h"

namespace db {

std::map<std::string, std::string> parseConnectionString(const std::string& text) {
    std::map<std::string, std::string> items;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eq = text.find('=', pos);
        if (eq == std::string::npos) break;
        std::string key = os::upper(os::trim(text.substr(pos, eq - pos)));
        std::size_t valueStart = eq + 1;
        std::string value;
        std::size_t end;
        if (valueStart < text.size() && text[valueStart] == '{') {
            // ODBC braces: "}}" stands for one "}" inside the value.
            std::size_t i = valueStart + 1;
            while (i < text.size()) {
                if (text[i] == '}') {
                    if (i + 1 < text.size() && text[i + 1] == '}') { value += '}'; i += 2; continue; }
                    break;
                }
                value += text[i++];
            }
            end = text.find(';', i);
        } else {
            end = text.find(';', valueStart);
            value = text.substr(valueStart, end == std::string::npos ? std::string::npos : end - valueStart);
        }
        items[key] = value;
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return items;
}

std::string connectionItem(const std::map<std::string, std::string>& items, const std::string& key) {
    auto it = items.find(os::upper(key));
    return it == items.end() ? std::string() : it->second;
}

std::unique_ptr<Connection> openConnection(const std::string& connectionString, const ConnectOptions& options) {
    auto items = parseConnectionString(connectionString);
    std::string provider = os::upper(os::trim(connectionItem(items, "Provider")));
    if (provider == "SQLITE") {
        std::filesystem::path file = os::trim(connectionItem(items, "Initial Catalog"));
        std::string folder = os::trim(connectionItem(items, "Data Source"));
        if (file.is_relative() && !folder.empty()) file = std::filesystem::path(folder) / file;
        return std::make_unique<SqliteConnection>(file.string(), options.clock);
    }
    throw Error("No database backend for the connection string provider \"" + provider + "\"");
}

}  // namespace db

#include "host/server/Utilities.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/window/SystemError.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Calendar.h"
#include "platform/os/Format.h"
#include "platform/os/MachineIdentity.h"

namespace host {

namespace {

std::string twoDigits(long long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld", v);
    return buf;
}

bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

long long wholeNumber(const std::string& part, const std::string& whole) {
    std::string t = os::trim(part);
    if (!allDigits(t)) throw std::invalid_argument("'" + whole + "' is not a valid time");
    return std::stoll(t);
}

}  // namespace

namespace {

// One read of the server's date and time into `stamp`, as the backend answers it (left as it is
// when no row comes back). A read that fails is reported (a connection's loss once) and says why
// in its status.
ReadStatus readServerTimestamp(Server& S, std::string& stamp) {
    auto& q = S.cData.vcLoadQuery1;
    const ReadStatus read =
        readQueryReported(S, {"100027", "Error reading GetServerDate\r\r", QueryLibraryUnit, "sfg_GetServerDate"}, q,
                          S.cData.VorlaneCommon, "SELECT current_timestamp as SDate", [&](db::Query& now) {
                              if (!now.eof()) stamp = now.text("SDate");
                          });
    if (read) q.close();
    return read;
}

// One read of the server date into `date` ("yyyy/mm/dd"; left as it is when no row comes back).
ReadStatus readServerDate(Server& S, std::string& date) {
    std::string stamp;
    const ReadStatus read = readServerTimestamp(S, stamp);
    if (read && !stamp.empty()) {
        // SQL Server answers "2026-03-14 10:30:00.123" over ODBC; the embedded backend answers in
        // the program's own "2026/03/14 10:30:00". Both become "yyyy/mm/dd".
        date = sfg_FirstWord(stamp);
        for (char& c : date)
            if (c == '-') c = '/';
    }
    return read;
}

}  // namespace

ServerTime serverNow(Server& S) {
    std::string stamp;
    if (const ReadStatus read = readServerTimestamp(S, stamp); !read) read.rethrow();
    const std::optional<os::LocalDateTime> now = os::parseDateTime(stamp);
    if (!now) throw std::invalid_argument("'" + stamp + "' is not a valid date and time");
    // "yyyy/mm/dd hh:mm:ss" is 19 characters; anything parseDateTime let through after it is the fraction.
    return {*now, stamp.size() > 19};
}

std::string sfg_GetServerDate(Server& S) {
    std::string date = "Not Found";
    readServerDate(S, date);
    return date;
}

std::string sfg_GetToday(Server& S, int dayOffset) {
    std::string serverDate = "Not Found";
    // A read that failed goes on as the database's own failure, its kind kept: a common database
    // out of reach must read as one to whoever catches it (the dispatcher keeps the row claimed),
    // and "Not Found" is no date to complain about.
    if (const ReadStatus read = readServerDate(S, serverDate); !read) read.rethrow();
    // Whatever follows the first ten characters is not the date.
    const std::optional<os::Day> today = os::parseDate(std::string_view(serverDate).substr(0, 10), "/-");
    if (!today) throw std::invalid_argument("'" + serverDate + "' is not a valid date");
    return os::formatDate(*today + std::chrono::days{dayOffset});
}

std::string sfg_GetTimeNow(Server& S) { return os::formatTime(S.clock().now()); }

std::string sfg_SecsToTime(long long seconds) {
    if (seconds <= 0) return "00:00:00";
    long long hours = seconds / 3600;
    long long minutes = seconds / 60 - hours * 60;
    long long secs = seconds % 60;
    return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(secs);
}

long long sfg_TimeToSecs(const std::string& time) {
    if (os::trim(time).empty()) return 0;
    std::size_t colon = time.find(':');
    std::string hours = colon == std::string::npos ? time : time.substr(0, colon);
    std::string minutes = colon == std::string::npos ? "" : time.substr(colon + 1, 2);
    std::string seconds = time.size() >= 2 ? time.substr(time.size() - 2) : time;
    return wholeNumber(hours, time) * 3600 + wholeNumber(minutes, time) * 60 + wholeNumber(seconds, time);
}

std::string sfg_ISODateTimeUTC(const std::string& date, const std::string& time) {
    auto part = [](const std::string& s, std::size_t from, std::size_t n) {
        return from < s.size() ? s.substr(from, n) : std::string();
    };
    return part(date, 0, 4) + "-" + part(date, 5, 2) + "-" + part(date, 8, 2) + "T" + part(time, 0, 2) + ":" +
           part(time, 3, 2) + ":" + part(time, 6, 2) + "Z";
}

std::string sfg_ISODateTimeOffset(const std::string& date, const std::string& time) {
    const std::string invalid = "Invalid date or time format";
    const std::optional<os::Day> day = os::parseDate(date);
    if (!day) return invalid;
    std::string t = os::trim(time);
    std::size_t c1 = t.find(':');
    std::size_t c2 = c1 == std::string::npos ? std::string::npos : t.find(':', c1 + 1);
    if (c1 == std::string::npos || c2 == std::string::npos) return invalid;
    std::string hs = t.substr(0, c1), ns = t.substr(c1 + 1, c2 - c1 - 1), ss = t.substr(c2 + 1);
    if (!allDigits(hs) || !allDigits(ns) || !allDigits(ss)) return invalid;
    int h = std::stoi(hs), n = std::stoi(ns), s = std::stoi(ss);
    if (h > 23 || n > 59 || s > 59) return invalid;
    using namespace std::chrono;
    return os::formatIsoDateTime(*day, hours{h} + minutes{n} + seconds{s}, hours{2});
}

double sfg_RoundTo(double value, int decimals) {
    int n = std::abs(decimals);
    if (n > 20) throw std::invalid_argument("sfg_RoundTo: more than 20 decimals");
    long double scale = std::pow(10.0L, n);
    long double scaled = static_cast<long double>(value) * scale;
    long double rounded = std::nearbyintl(scaled);  // the default rounding mode: half to even
    return static_cast<double>(rounded / scale);
}

std::string sfg_PadLeft(const std::string& text, char padChar, int length) {
    long long missing = static_cast<long long>(length) - static_cast<long long>(os::charLength(text));
    if (missing <= 0) return text;
    return std::string(static_cast<std::size_t>(missing), padChar) + text;
}

std::string sfg_FirstWord(const std::string& text) {
    std::size_t blank = text.find(' ');
    return os::trim(blank == std::string::npos ? text : text.substr(0, blank));
}

namespace {
std::string dropBlanksWhenN(const std::string& text, const std::string& flag) {
    if (flag != "N") return text;
    std::string out;
    for (char c : text)
        if (static_cast<unsigned char>(c) > ' ') out += c;
    return out;
}
}  // namespace

std::string sfg_TextBefore(const std::string& text, char delimiter, const std::string& flag) {
    std::size_t at = text.find(delimiter);
    return os::trim(dropBlanksWhenN(at == std::string::npos ? text : text.substr(0, at), flag));
}

std::string sfg_TextAfter(const std::string& text, char delimiter, const std::string& flag) {
    std::size_t at = text.find(delimiter);
    return os::trim(dropBlanksWhenN(at == std::string::npos ? std::string() : text.substr(at + 1), flag));
}

std::string sfg_DTOStamp(Server& S) {
    return "[DTODate]  = " + host::quoted(sfg_GetToday(S, 0)) + ",[DTOTime]  = " + host::quoted(sfg_GetTimeNow(S)) +
           ",[DTOUser]  = " + host::quoted(S.ProgramUser) + ",[DTOMacID] = " + host::quoted(S.MachineID);
}

namespace {

// The folder of the running program file, ending in "/"; "" when it cannot be told.
std::string executableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return "";
    std::string folder = exe.parent_path().string();
    return folder.ends_with('/') ? folder : folder + "/";
}

}  // namespace

void sfg_InitGlobals(Server& S) {
    std::string folder = S.setup().programFolder.empty() ? executableFolder() : S.setup().programFolder;
    if (!folder.empty() && !folder.ends_with('/')) folder += '/';
    S.ProgramFolder = folder;

    S.MachineMAC = os::mid_GetMACAddress();
    S.VolumeSerialNo = os::mid_GetVolumeSerial();
    S.MachineID = os::mid_GetComputerName();
    S.ProgramVersion = os::mid_GetProgramVersion();

    MachineConfig& c = S.Config;
    c.DefaultConnector = c.CommonConnector = c.LocalConnector = c.TillConnector = "SQLOLEDB.1";

    S.SQLBatch.clear();
    S.SQLBatch2.clear();

    // One level only: a program folder that is itself missing gets no work folders, and a
    // folder that cannot be made is left for the first write into it to complain about.
    for (const char* name : {"TEMP", "SQL", "LOGS", "PDF", "Upgrades", "Session"}) {
        std::error_code ec;
        std::filesystem::path work = std::filesystem::path(S.ProgramFolder + name);
        if (!std::filesystem::is_directory(work, ec)) std::filesystem::create_directory(work, ec);
    }
}

}  // namespace host

/*
 * Appends statements to a log file shared between processes. The constructor reads the process's
 * command line once and opens the file; write() then builds a complete record in memory and hands
 * it to the kernel in one call. The descriptor belongs to the object, which cannot be copied, so
 * it is closed once.
 */
#include "platform/db/StatementLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/db/Error.h"

namespace db {

namespace {

// The command line with its arguments apart by blanks, on one line.
std::string commandLine() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    // The kernel parts the arguments with NUL bytes. Line breaks go as well, because the first
    // "\n" of a record ends its header.
    for (char& c : text)
        if (c == '\0' || c == '\n' || c == '\r') c = ' ';
    return text.empty() ? "?" : text;
}

// The record write() appends.
std::string record(std::string_view kind, long pid, std::string_view source, std::string_view text) {
    // The length counts bytes of the text alone: "SELECT 1" gives 8, without the closing line
    // break.
    std::string r = "\x1etolmsvr-statement " + std::to_string(text.size()) + " ";
    r.append(kind);
    r += " " + std::to_string(pid) + " ";
    r.append(source);
    r += "\n";
    r.append(text);
    r += "\n";
    return r;
}

}  // namespace

std::string statementLogFromEnvironment() {
    const char* value = std::getenv(StatementLogVariable);
    return value ? value : "";
}

StatementLog::StatementLog(const std::string& path) : path_(path), source_(commandLine()) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) throw Error("The statement log \"" + path + "\" cannot be opened: " + std::strerror(errno));
}

StatementLog::~StatementLog() {
    if (fd_ >= 0) ::close(fd_);
}

void StatementLog::write(std::string_view kind, std::string_view text) {
    const std::string r = record(kind, static_cast<long>(::getpid()), source_, text);
    // One write: the kernel appends it whole at the end of the file, whatever other writers do.
    ssize_t written;
    // EINTR with -1 means nothing was written, so repeating cannot duplicate a record.
    do written = ::write(fd_, r.data(), r.size());
    while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(r.size()))
        throw Error("The statement log \"" + path_ + "\" cannot be written: " +
                    (written < 0 ? std::strerror(errno) : "only part of a record was written"));
}

}  // namespace db

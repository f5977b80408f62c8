#pragma once
#include <string>

namespace db {

class SqliteLink;

// The server's SQLite files write ahead (journal_mode=WAL) and sync every commit
// (synchronous=FULL). A commit then costs one sync of the log instead of the rollback journal's
// several, and a reader no longer blocks the writer, which matters when two servers share the
// files. FULL, not NORMAL: NORMAL may lose the last commits to a power failure, and a store write
// lost after its head-office trigger was written back as done is data lost for good.

// Creates the file when it does not exist and puts it in WAL mode, which the file keeps. Every
// database the server is to open is made through this (or with the same pragma).
void createSqliteDatabase(const std::string& path);

// On every connection: synchronous=FULL (a setting of the connection, not the file), and a
// refusal of a file that is not in WAL mode, naming the fix.
void requireSqliteJournal(SqliteLink& link, const std::string& path);

}  // namespace db

#include "platform/db/OdbcSession.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/db/Error.h"

namespace db {

namespace {

static_assert(sizeof(SQLWCHAR) == 2, "the wide ODBC API is UTF-16 with unixODBC");

using Wide = std::basic_string<SQLWCHAR>;

Wide toWide(std::string_view s) {
    Wide out;
    out.reserve(s.size() + 1);
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        std::size_t len;
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
        else { cp = 0xFFFD; len = 1; }
        if (len > 1) {
            if (i + len > s.size()) { cp = 0xFFFD; len = 1; }
            else {
                for (std::size_t k = 1; k < len; ++k) {
                    unsigned char cc = static_cast<unsigned char>(s[i + k]);
                    if ((cc & 0xC0) != 0x80) { cp = 0xFFFD; len = k; break; }
                    cp = (cp << 6) | (cc & 0x3F);
                }
            }
        }
        i += len;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out.push_back(static_cast<SQLWCHAR>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<SQLWCHAR>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<SQLWCHAR>(cp > 0x10FFFF ? 0xFFFD : cp));
        }
    }
    return out;
}

std::string toUtf8(const SQLWCHAR* w, std::size_t n) {
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = w[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (w[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Whether a diagnostic record says the database, not the command, failed: a connection
// exception (class 08), a time-out, a serialisation failure (SQL Server's deadlock victim);
// SQL Server's lock time-out comes as a general error with its own number, and the SQLite
// driver reports a lock another connection held past its time-out by SQLite's code (its
// "locked", a conflict within the connection itself, is the command's own).
Error::Cause causeOf(const std::string& state, SQLINTEGER native, OdbcText mode) {
    if (state.rfind("08", 0) == 0) return Error::Cause::ConnectionLost;
    if (state == "HYT00" || state == "HYT01" || state == "40001") return Error::Cause::Busy;
    if (mode == OdbcText::Wide && (native == 1222 || native == 1205)) return Error::Cause::Busy;
    if (mode == OdbcText::Utf8 && native == 5) return Error::Cause::Busy;  // SQLITE_BUSY
    return Error::Cause::Statement;
}

// The text of every diagnostic record of the handle, one line each; `cause`, when given,
// takes the first record's cause that is not the statement's own.
std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle, OdbcText mode, Error::Cause* cause = nullptr) {
    std::string out;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        std::string line, sqlState;
        if (mode == OdbcText::Wide) {
            SQLWCHAR state[6], text[2048];
            if (!SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, record, state, &native, text, 2048, &length))) break;
            line = toUtf8(text, static_cast<std::size_t>(std::clamp<SQLSMALLINT>(length, 0, 2047)));
            sqlState = toUtf8(state, 5);
        } else {
            SQLCHAR state[6], text[2048];
            if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, record, state, &native, text, 2048, &length))) break;
            line.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(std::clamp<SQLSMALLINT>(length, 0, 2047)));
            sqlState.assign(reinterpret_cast<const char*>(state), 5);
        }
        if (cause && *cause == Error::Cause::Statement) *cause = causeOf(sqlState, native, mode);
        if (!out.empty()) out += "\r\n";
        out += line;
    }
    return out.empty() ? "The ODBC driver reported an error without a message" : out;
}

void checkHandle(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, OdbcText mode) {
    if (rc == SQL_INVALID_HANDLE) throw Error("Invalid ODBC handle");
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        Error::Cause cause = Error::Cause::Statement;
        std::string message = diagnostics(type, handle, mode, &cause);
        throw Error(message, cause);
    }
}

class Statement {
public:
    Statement(SQLHDBC dbc, int timeoutSeconds, OdbcText mode) : mode_(mode) {
        if (!dbc) throw Error("Connection is closed", Error::Cause::ConnectionLost);
        checkHandle(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h_), SQL_HANDLE_DBC, dbc, mode_);
        // Not every driver has a query time-out; the command then simply has no limit.
        if (timeoutSeconds > 0)
            SQLSetStmtAttr(h_, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<std::intptr_t>(timeoutSeconds)),
                            SQL_IS_UINTEGER);
    }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, h_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    SQLHSTMT get() const { return h_; }
    void check(SQLRETURN rc) const { checkHandle(rc, SQL_HANDLE_STMT, h_, mode_); }

    // Runs the command; afterwards each call of nextResult() moves to the next result and
    // says whether there was one. Errors of any result are thrown.
    SQLRETURN run(const std::string& sql) {
        refuseNul(sql);
        SQLRETURN rc;
        if (mode_ == OdbcText::Wide) {
            Wide w = toWide(sql);
            rc = SQLExecDirectW(h_, w.data(), static_cast<SQLINTEGER>(w.size()));
        } else {
            rc = SQLExecDirect(h_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.data())),
                               static_cast<SQLINTEGER>(sql.size()));
        }
        check(rc);
        return rc;
    }
    // Prepares the statement, binds each value to its "?" in turn as binary data and executes.
    SQLRETURN runBound(const std::string& sql, const std::vector<std::string_view>& values) {
        refuseNul(sql);
        if (mode_ == OdbcText::Wide) {
            Wide w = toWide(sql);
            check(SQLPrepareW(h_, w.data(), static_cast<SQLINTEGER>(w.size())));
        } else {
            check(SQLPrepare(h_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.data())), static_cast<SQLINTEGER>(sql.size())));
        }
        SQLSMALLINT markers = 0;
        check(SQLNumParams(h_, &markers));
        if (markers != static_cast<SQLSMALLINT>(values.size()))
            throw Error("The statement has " + std::to_string(markers) + " parameter markers for " +
                        std::to_string(values.size()) + " values: " + sql);
        std::vector<SQLLEN> lengths(values.size());
        static const char none = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            lengths[i] = static_cast<SQLLEN>(values[i].size());
            // SQL Server takes VARBINARY up to 8,000 bytes; a longer value goes as the long
            // binary type, which the drivers send as varbinary(max).
            SQLSMALLINT type = values[i].size() <= 8000 ? SQL_VARBINARY : SQL_LONGVARBINARY;
            SQLULEN columnSize = std::max<SQLULEN>(values[i].size(), 1);
            const char* data = values[i].empty() ? &none : values[i].data();
            check(SQLBindParameter(h_, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_BINARY, type, columnSize, 0,
                                   const_cast<char*>(data), lengths[i], &lengths[i]));
        }
        SQLRETURN rc = SQLExecute(h_);
        check(rc);
        return rc;
    }
    bool nextResult() {
        SQLRETURN rc = SQLMoreResults(h_);
        check(rc);
        return rc != SQL_NO_DATA;
    }
    // The rows the current result changed; -1 when it reports no count (a result set, a
    // statement that is not a write).
    std::int64_t changedRows() {
        if (columnCount() > 0) return -1;
        SQLLEN n = -1;
        check(SQLRowCount(h_, &n));
        return n;
    }
    SQLSMALLINT columnCount() {
        SQLSMALLINT n = 0;
        check(SQLNumResultCols(h_, &n));
        return n;
    }

    void readColumns(SQLSMALLINT n, ResultSet& r) {
        binary_.assign(static_cast<std::size_t>(n), false);
        r.floating.assign(static_cast<std::size_t>(n), false);
        for (SQLUSMALLINT i = 1; i <= n; ++i) {
            SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            if (mode_ == OdbcText::Wide) {
                SQLWCHAR name[512];
                check(SQLDescribeColW(h_, i, name, 512, &nameLength, &type, &size, &digits, &nullable));
                r.columns.push_back(toUtf8(name, static_cast<std::size_t>(std::clamp<SQLSMALLINT>(nameLength, 0, 511))));
            } else {
                SQLCHAR name[512];
                check(SQLDescribeCol(h_, i, name, 512, &nameLength, &type, &size, &digits, &nullable));
                r.columns.emplace_back(reinterpret_cast<const char*>(name),
                                       static_cast<std::size_t>(std::clamp<SQLSMALLINT>(nameLength, 0, 511)));
            }
            binary_[i - 1] = type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
            r.floating[i - 1] = type == SQL_REAL || type == SQL_FLOAT || type == SQL_DOUBLE;
        }
    }

    // Every value as text: the driver converts, so numbers and dates arrive in its own text
    // form. Long values come in pieces.
    template <typename Char>
    Cell readCell(SQLUSMALLINT column, SQLSMALLINT cType) {
        Char buffer[2048];
        const std::size_t capacity = sizeof buffer / sizeof buffer[0] - 1;  // less the terminator
        std::basic_string<Char> value;
        while (true) {
            SQLLEN indicator = 0;
            SQLRETURN rc = SQLGetData(h_, column, cType, buffer, sizeof buffer, &indicator);
            if (rc == SQL_NO_DATA) break;
            check(rc);
            if (indicator == SQL_NULL_DATA) return std::nullopt;
            std::size_t chars = (indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) / sizeof(Char) > capacity)
                                    ? capacity
                                    : static_cast<std::size_t>(indicator) / sizeof(Char);
            value.append(buffer, chars);
            if (rc == SQL_SUCCESS) break;
        }
        // A text ends at its first NUL on every path: some drivers (SQLite's) hand over only
        // what stands before one, so the others are read the same way.
        if (std::size_t nul = value.find(Char(0)); nul != std::basic_string<Char>::npos) value.resize(nul);
        if constexpr (sizeof(Char) == 1)
            return std::string(reinterpret_cast<const char*>(value.data()), value.size());
        else
            return toUtf8(value.data(), value.size());
    }

    // A binary column byte for byte: read as text, the driver would hand over hex digits.
    Cell readBinary(SQLUSMALLINT column) {
        std::string value;
        char buffer[65536];
        while (true) {
            SQLLEN indicator = 0;
            SQLRETURN rc = SQLGetData(h_, column, SQL_C_BINARY, buffer, sizeof buffer, &indicator);
            if (rc == SQL_NO_DATA) break;
            check(rc);
            if (indicator == SQL_NULL_DATA) return std::nullopt;
            std::size_t bytes = (indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) > sizeof buffer)
                                    ? sizeof buffer
                                    : static_cast<std::size_t>(indicator);
            if (value.empty() && indicator != SQL_NO_TOTAL && rc != SQL_SUCCESS)
                value.reserve(static_cast<std::size_t>(indicator));
            value.append(buffer, bytes);
            if (rc == SQL_SUCCESS) break;
        }
        return value;
    }

    Cell readCell(SQLUSMALLINT column) {
        if (binary_[column - 1]) return readBinary(column);
        return mode_ == OdbcText::Wide ? readCell<SQLWCHAR>(column, SQL_C_WCHAR) : readCell<SQLCHAR>(column, SQL_C_CHAR);
    }

    void readRows(SQLSMALLINT n, ResultSet& r, std::size_t maxRows) {
        while (r.rows.size() < maxRows) {
            SQLRETURN rc = SQLFetch(h_);
            if (rc == SQL_NO_DATA) break;
            check(rc);
            std::vector<Cell> row;
            row.reserve(static_cast<std::size_t>(n));
            for (SQLUSMALLINT i = 1; i <= n; ++i) row.push_back(readCell(i));
            r.rows.push_back(std::move(row));
        }
    }

private:
    // Drivers read a command as a C string: "DELETE FROM X<NUL> WHERE ..." would reach the
    // database as a DELETE of every row. No value of ours carries one (quoted() drops it).
    static void refuseNul(const std::string& sql) {
        if (sql.find('\0') != std::string::npos) throw Error("The SQL text holds a NUL character");
    }

    SQLHSTMT h_ = nullptr;
    OdbcText mode_;
    std::vector<bool> binary_;  // per column of the current result
};

// The count a command reports: the last statement's that has one.
std::int64_t drainCounts(Statement& s, SQLRETURN rc) {
    // SQL_NO_DATA here is a searched UPDATE or DELETE that matched nothing: a count of 0.
    std::int64_t last = rc == SQL_NO_DATA ? 0 : s.changedRows();
    // One result per statement of the batch: the count wanted is the last statement's.
    while (s.nextResult()) {
        std::int64_t n = s.changedRows();
        if (n >= 0) last = n;
    }
    return last < 0 ? 0 : last;
}

}  // namespace

OdbcSession::OdbcSession(const std::string& connectionString, int loginTimeoutSeconds, OdbcText text) : text_(text) {
    SQLHENV env = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw Error("Cannot allocate an ODBC environment");
    env_ = env;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        std::string message = diagnostics(SQL_HANDLE_ENV, env, text_);
        close();
        throw Error(message);
    }
    if (loginTimeoutSeconds > 0)
        SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(static_cast<std::intptr_t>(loginTimeoutSeconds)), SQL_IS_UINTEGER);
    SQLRETURN rc;
    if (text_ == OdbcText::Wide) {
        Wide w = toWide(connectionString);
        rc = SQLDriverConnectW(dbc, nullptr, w.data(), static_cast<SQLSMALLINT>(w.size()), nullptr, 0, nullptr,
                               SQL_DRIVER_NOPROMPT);
    } else {
        rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connectionString.data())),
                              static_cast<SQLSMALLINT>(connectionString.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    }
    if (!SQL_SUCCEEDED(rc)) {
        std::string message = diagnostics(SQL_HANDLE_DBC, dbc, text_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        close();
        throw Error(message);
    }
    dbc_ = dbc;
}

OdbcSession::~OdbcSession() { close(); }

void OdbcSession::close() {
    if (dbc_) {
        // A transaction still open is undone: a driver refuses to disconnect in the middle of
        // one, and the handle would be left behind.
        SQLEndTran(SQL_HANDLE_DBC, static_cast<SQLHDBC>(dbc_), SQL_ROLLBACK);
        SQLDisconnect(static_cast<SQLHDBC>(dbc_));
        SQLFreeHandle(SQL_HANDLE_DBC, static_cast<SQLHDBC>(dbc_));
        dbc_ = nullptr;
    }
    if (env_) {
        SQLFreeHandle(SQL_HANDLE_ENV, static_cast<SQLHENV>(env_));
        env_ = nullptr;
    }
}

std::int64_t OdbcSession::execute(const std::string& sql, int timeoutSeconds) {
    Statement s(static_cast<SQLHDBC>(dbc_), timeoutSeconds, text_);
    return drainCounts(s, s.run(sql));
}

std::int64_t OdbcSession::execute(const std::string& sql, const std::vector<std::string_view>& binaryValues,
                                  int timeoutSeconds) {
    Statement s(static_cast<SQLHDBC>(dbc_), timeoutSeconds, text_);
    return drainCounts(s, s.runBound(sql, binaryValues));
}

ResultSet OdbcSession::fetch(const std::string& sql, int timeoutSeconds, std::size_t maxRows) {
    Statement s(static_cast<SQLHDBC>(dbc_), timeoutSeconds, text_);
    ResultSet r;
    bool found = false;
    bool more = s.run(sql) != SQL_NO_DATA;
    while (true) {
        if (more && !found) {
            SQLSMALLINT n = s.columnCount();
            if (n > 0) {
                found = true;
                s.readColumns(n, r);
                s.readRows(n, r, maxRows);
            }
        }
        more = s.nextResult();
        if (!more) break;
    }
    return r;
}

void OdbcSession::beginTransaction() {
    if (!dbc_) throw Error("Connection is closed", Error::Cause::ConnectionLost);
    checkHandle(SQLSetConnectAttr(static_cast<SQLHDBC>(dbc_), SQL_ATTR_AUTOCOMMIT,
                                  reinterpret_cast<SQLPOINTER>(static_cast<std::intptr_t>(SQL_AUTOCOMMIT_OFF)), SQL_IS_UINTEGER),
                SQL_HANDLE_DBC, dbc_, text_);
}

void OdbcSession::endTransaction(bool commit) {
    if (!dbc_) throw Error("Connection is closed", Error::Cause::ConnectionLost);
    SQLHDBC dbc = static_cast<SQLHDBC>(dbc_);
    checkHandle(SQLEndTran(SQL_HANDLE_DBC, dbc, commit ? SQL_COMMIT : SQL_ROLLBACK), SQL_HANDLE_DBC, dbc, text_);
    // Only after the transaction has ended: turning autocommit on commits whatever is open.
    checkHandle(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT,
                                  reinterpret_cast<SQLPOINTER>(static_cast<std::intptr_t>(SQL_AUTOCOMMIT_ON)), SQL_IS_UINTEGER),
                SQL_HANDLE_DBC, dbc, text_);
}

}  // namespace db

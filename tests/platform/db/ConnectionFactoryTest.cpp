/*
 * These tests check how connector names, hosts and logins become ODBC connection strings, and what
 * a caller gets when a connection cannot be opened. odbcFor passes the host's connection string on
 * to the ODBC translation, so the cases built on it compare text and connect to nothing.
 * connectError does attempt to open, and turns the outcome into a string that can be searched. The
 * last test sends one refused login through the factory and then through the server, whose error
 * text must contain the factory's message unchanged.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "host/config/Config.h"
#include "host/server/DataModules.h"
#include "host/server/Server.h"
#include "platform/db/ConnectionFactory.h"
#include "platform/db/Error.h"
#include "support/TestSupport.h"

namespace {

// A loopback port that refuses connections: bound, never listened on, held while the test runs.
class ClosedPort {
public:
    ClosedPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which getsockname then writes back into the
        // same address.
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("cannot reserve a loopback port");
        port_ = ntohs(a.sin_port);
    }
    // Closing gives the port up, so the object must outlive each connection attempt that counts on
    // a refusal.
    ~ClosedPort() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

std::string odbcFor(const std::string& connector, const std::string& host, const std::string& user,
                    const std::string& password, const std::string& driver = "FreeTDS") {
    db::ConnectOptions options;
    options.sqlServerDriver = driver;
    return db::sqlServerOdbcString(host::sfg_ConnectionString(connector, host, "VLX01", user, password), options);
}

// A db::Error becomes its text, and other exceptions pass through to the test. The marker returned
// on success contains none of the texts the callers search for, so an unexpected connection fails
// those checks too.
std::string connectError(const std::string& connectionString) {
    try {
        db::openConnection(connectionString, db::ConnectOptions{});
    } catch (const db::Error& e) {
        return e.what();
    }
    return "<connected>";
}

}  // namespace

TEST(ConnectionFactory, EverySqlServerConnectorReachesTheConfiguredDriver) {
    const std::string freetds =
        "Driver={FreeTDS};Server=db1;Port=1433;Database=VLX01;TDS_Version=7.4;ClientCharset=UTF-8;UID=sa;PWD=pw;";
    for (const char* connector : {"SQLOLEDB.1", "SQLOLEDB", "SQLNCLI", "OLEDB", "ADO", "SQLODBC"})
        EXPECT_EQ(odbcFor(connector, "db1", "sa", "pw"), freetds) << connector;

    // With user and password both empty, Trusted_Connection takes the place of UID and PWD.
    EXPECT_EQ(odbcFor("SQLODBC", "db1", "", ""),
              "Driver={FreeTDS};Server=db1;Port=1433;Database=VLX01;TDS_Version=7.4;ClientCharset=UTF-8;"
              "Trusted_Connection=Yes;");
    // The tcp: prefix is dropped and the number after the comma moves to Port, replacing the 1433
    // seen above.
    EXPECT_EQ(odbcFor("SQLOLEDB.1", "tcp:db1,1444", "sa", "pw"),
              "Driver={FreeTDS};Server=db1;Port=1444;Database=VLX01;TDS_Version=7.4;ClientCharset=UTF-8;UID=sa;PWD=pw;");
    // A named instance stays in Server and gets no Port item.
    EXPECT_EQ(odbcFor("SQLOLEDB.1", "db1\\SHOP", "sa", "pw"),
              "Driver={FreeTDS};Server=db1\\SHOP;Database=VLX01;TDS_Version=7.4;ClientCharset=UTF-8;UID=sa;PWD=pw;");
    // This driver keeps the host,port form in Server, and Encrypt=Optional stands where FreeTDS
    // has its two extra items.
    EXPECT_EQ(odbcFor("SQLOLEDB.1", "db1,1444", "sa", "pw", "ODBC Driver 18 for SQL Server"),
              "Driver={ODBC Driver 18 for SQL Server};Server=db1,1444;Database=VLX01;Encrypt=Optional;UID=sa;PWD=pw;");
    EXPECT_EQ(odbcFor("SQLODBC", "db1", "", "", "ODBC Driver 18 for SQL Server"),
              "Driver={ODBC Driver 18 for SQL Server};Server=db1;Database=VLX01;Encrypt=Optional;Trusted_Connection=Yes;");
}

TEST(ConnectionFactory, ValuesThatWouldBreakTheOdbcStringAreBraced) {
    // The suite writes the password unquoted into its string; it still arrives whole.
    EXPECT_NE(odbcFor("SQLOLEDB.1", "db1", "sa", "p;w}d").find(";PWD={p;w}}d};"), std::string::npos);
    // A leading brace calls for bracing even without a semicolon, but just the closing brace is
    // doubled: {x becomes {{x}, while p;w}d became {p;w}}d}.
    EXPECT_NE(odbcFor("ADO", "db1", "sa", "{x").find(";PWD={{x};"), std::string::npos);
    EXPECT_NE(odbcFor("SQLOLEDB", "db1", "o'neil;x", "pw").find(";UID={o'neil;x};PWD=pw;"), std::string::npos);
    // The reverse direction: a doubled quote or closing brace inside its own quoting reads as one
    // character, and semicolons there do not split items.
    auto items = db::parseConnectionString("Password=\"a;\"\"b\";User ID={u}}1};Data Source='h;1'");
    EXPECT_EQ(db::connectionItem(items, "password"), "a;\"b");
    EXPECT_EQ(db::connectionItem(items, "User ID"), "u}1");
    EXPECT_EQ(db::connectionItem(items, "DATA SOURCE"), "h;1");
}

TEST(ConnectionFactory, UnknownProvidersAndMissingFilesFailWithAMessage) {
    testsupport::TempDir dir;
    EXPECT_NE(connectError("Provider=MSDASQL;Data Source=x;").find("MSDASQL"), std::string::npos);
    EXPECT_NE(connectError("Provider=SQLITE;Data Source=" + dir.str() + ";Initial Catalog=none.db;").find("none.db"),
              std::string::npos);
    EXPECT_NE(connectError("Provider=SQLITEODBC;Data Source=" + dir.str() + ";Initial Catalog=none.db;"), "<connected>");
    db::ConnectOptions options;
    options.sqliteExtension = (dir.path() / "missing.so").string();
    // The database has to exist, so that the missing extension is what makes the open fail.
    testsupport::createDatabase(dir.path() / "c.db", "company");
    try {
        db::openConnection("Provider=SQLITEODBC;Data Source=" + dir.str() + ";Initial Catalog=c.db;", options);
        ADD_FAILURE() << "opened without the extension";
    } catch (const db::Error& e) {
        EXPECT_NE(std::string(e.what()).find("TOLM_SQLITE_EXTENSION"), std::string::npos) << e.what();
    }
}

// FreeTDS reports a refused port as "[FreeTDS][SQL Server]Unable to connect: Adaptive Server is
// unavailable or does not exist", followed by a second record "Unable to connect to data source".
TEST(ConnectionFactory, AClosedSqlServerPortFailsWithTheDriversMessage) {
    ClosedPort closed;
    const std::string hostText = "127.0.0.1," + std::to_string(closed.port());
    // The semicolon forces the password to be braced. The check looks for the part before it, so a
    // password cut at the semicolon would be noticed as well.
    const std::string secret = "S3cr;et";
    std::string message = connectError(host::sfg_ConnectionString("SQLOLEDB.1", hostText, "VLX01", "sa", secret));
    EXPECT_NE(message.find("[FreeTDS]"), std::string::npos) << message;
    EXPECT_EQ(message.find("S3cr"), std::string::npos) << message;

    testsupport::ServerFixture f;
    host::Server& S = f.S();
    EXPECT_FALSE(S.gData.ConnectDB_VLX("SQLOLEDB.1", hostText, "VLX01", "sa", secret));
    // Asserted rather than expected, because the next line indexes the first report.
    ASSERT_EQ(f.view().reports.size(), 1u);
    EXPECT_EQ(f.view().reports[0].xErrorNo, "999999");
    EXPECT_EQ(S.LastErrorText, "Vorlane Database Connection Error:\r" + message);
    EXPECT_FALSE(S.gData.Vorlane.connected());
}

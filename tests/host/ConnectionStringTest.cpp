/*
 * Pins the exact connection string sfg_ConnectionString builds from a connector name, server,
 * database, user and password. One loop runs the table of cases and compares the whole text, so a
 * changed keyword order, timeout or closing semicolon fails the row.
 */
#include <gtest/gtest.h>

#include "host/config/Config.h"

using host::sfg_ConnectionString;

TEST(ConnectionString, EveryConnectorRow) {
    struct Case {
        // Matched untrimmed but written trimmed: "SQLOLEDB " misses the keyword that gives
        // MSOLEDBSQL and comes out as Provider=SQLOLEDB. Rows that match no keyword end without
        // Encrypt=Optional.
        const char* connector;
        // Trimmed before use: " sa " with password " " gives Uid=sa;Pwd=; and
        // Trusted_Connection=No. Blank logins under other names, such as "sqlodbc", stay as empty
        // User ID and Password entries.
        const char* user;
        const char* pswd;
        const char* expected;
    } cases[] = {
        {"SQLODBC", "", "",
         "Driver={ODBC Driver 18 for SQL Server};Trusted_Connection=Yes;Initial Catalog=VLX01;Keep Alive=Yes;"
         "Connection Timeout=60;Server=srv\\sql;Encrypt=Optional;"},
        {"SQLODBC", " sa ", " ",  // only user and password both blank select the trusted login
         "Driver={ODBC Driver 18 for SQL Server};Uid=sa;Pwd=;Trusted_Connection=No;Initial Catalog=VLX01;"
         "Keep Alive=Yes;Connection Timeout=60;Server=srv\\sql;Encrypt=Optional;"},
        {"SQLOLEDB", "sa", "pw",
         "Provider=MSOLEDBSQL;Persist Security Info=True;User ID=sa;Password=pw;Initial Catalog=VLX01;"
         "Keep Alive=Yes;Connection Timeout=60;Command Timeout=0;Data Source=srv\\sql;Encrypt=Optional;"},
        {"SQLNCLI", "sa", "pw",
         "Provider=SQLNCLI11;Persist Security Info=True;User ID=sa;Password=pw;Initial Catalog=VLX01;"
         "Keep Alive=Yes;Connection Timeout=60;Data Source=srv\\sql;Encrypt=Optional;"},
        {"OLEDB", "sa", "pw",
         "Provider=SQLOLEDB;Persist Security Info=True;User ID=sa;Password=pw;Initial Catalog=VLX01;"
         "Keep Alive=Yes;Connection Timeout=60;Data Source=srv\\sql;Encrypt=Optional;"},
        {"ADO", "sa", "pw", "Data Source=srv\\sql;Initial Catalog=VLX01;User ID=sa;Password=pw;Encrypt=Optional;"},
        {"SQLOLEDB.1", "sa", "pw",
         "Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;Password=pw;Initial Catalog=VLX01;"
         "Keep Alive=Yes;Connection Timeout=60;Command Timeout=0;Data Source=srv\\sql;"},
        // Keywords are whole, case-sensitive matches: anything else names its own provider.
        {"SQLOLEDB ", "sa", "pw",
         "Provider=SQLOLEDB;Persist Security Info=True;User ID=sa;Password=pw;Initial Catalog=VLX01;"
         "Keep Alive=Yes;Connection Timeout=60;Command Timeout=0;Data Source=srv\\sql;"},
        {"sqlodbc", "", "",
         "Provider=sqlodbc;Persist Security Info=True;User ID=;Password=;Initial Catalog=VLX01;"
         "Keep Alive=Yes;Connection Timeout=60;Command Timeout=0;Data Source=srv\\sql;"},
        {"", "", "",
         "Provider=;Persist Security Info=True;User ID=;Password=;Initial Catalog=VLX01;"
         "Keep Alive=Yes;Connection Timeout=60;Command Timeout=0;Data Source=srv\\sql;"},
    };
    // Server and database go in padded with spaces and a tab, which must not reach the result:
    // "\tVLX01 " becomes Initial Catalog=VLX01. The quotes in the failure text make an empty
    // connector or a trailing space visible.
    for (const Case& c : cases)
        EXPECT_EQ(sfg_ConnectionString(c.connector, " srv\\sql ", "\tVLX01 ", c.user, c.pswd), c.expected)
            << "connector '" << c.connector << "'";
}

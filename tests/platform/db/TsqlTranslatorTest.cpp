#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/TsqlTranslator.h"

using db::tsql::Step;
using db::tsql::translateBatch;

namespace {

std::vector<Step> translate(const std::string& tsql) {
    return translateBatch(tsql, [] { return std::string("2026/03/14 10:30:00"); });
}

std::string one(const std::string& tsql) {
    auto steps = translate(tsql);
    EXPECT_EQ(steps.size(), 1u) << tsql;
    if (steps.size() != 1) return "";
    EXPECT_EQ(steps[0].kind, Step::Kind::Sql) << tsql;
    return steps[0].sql;
}

}  // namespace

TEST(TsqlTranslator, RewritesTheStatementsTheServerWrites) {
    struct Case {
        const char* tsql;
        const char* sqlite;
    };
    const Case cases[] = {
        // The claim: TOP on the sub-select becomes its LIMIT, inside the parentheses.
        {"UPDATE SVRTrig SET [Status] = 'P' WHERE [RecID] IN ( SELECT TOP(200) [RecID] FROM SVRTrig "
         "WHERE [CO] = '01' AND [Status] = '0' AND [TxTp] NOT LIKE ('GSM%') )",
         "UPDATE SVRTrig SET [Status] = 'P' WHERE [RecID] IN ( SELECT   [RecID] FROM SVRTrig "
         "WHERE [CO] = '01' AND [Status] = '0' AND [TxTp] NOT LIKE ('GSM%')  LIMIT 200 )"},
        // NOLOCK after a table and after an alias, any letter case and spacing.
        {"SELECT * FROM SVRTrig WITH (NOLOCK) WHERE [CO] = '01'", "SELECT * FROM SVRTrig   WHERE [CO] = '01'"},
        {"SELECT COUNT(T0.StockCode) AS ActiveKitCnt FROM STKKITMaster T0 with ( nolock ) "
         "INNER JOIN STKMaster T1 WITH (NOLOCK) ON T1.CO = T0.CO",
         "SELECT COUNT(T0.StockCode) AS ActiveKitCnt FROM STKKITMaster T0   INNER JOIN STKMaster T1   ON T1.CO = T0.CO"},
        // The hints that hold a read's rows to the commit: SQLite's transaction holds the
        // whole database's write lock from its start.
        {"SELECT * FROM POSVIPDeviceTriggers WITH (UPDLOCK, HOLDLOCK) WHERE [VIPNo] = 1",
         "SELECT * FROM POSVIPDeviceTriggers   WHERE [VIPNo] = 1"},
        {"SELECT A FROM X T0 with(serializable,updlock) WHERE A IN (SELECT B FROM Y WITH ( HOLDLOCK ))",
         "SELECT A FROM X T0   WHERE A IN (SELECT B FROM Y  )"},
        // TOP without parentheses, and TOP with ORDER BY: LIMIT goes last.
        {"SELECT TOP 1 [Src] FROM STKMstImages WITH (NOLOCK) ORDER BY [LinkCode] DESC, [RecID]",
         "SELECT   [Src] FROM STKMstImages   ORDER BY [LinkCode] DESC, [RecID] LIMIT 1"},
        {"SELECT DISTINCT TOP(5) [Branch] FROM X", "SELECT DISTINCT   [Branch] FROM X LIMIT 5"},
        // A UNION inside a sub-select says nothing about the SELECT around it.
        {"SELECT TOP 1 A FROM X WHERE A IN (SELECT B FROM Y UNION SELECT C FROM Z)",
         "SELECT   A FROM X WHERE A IN (SELECT B FROM Y UNION SELECT C FROM Z) LIMIT 1"},
        {"SELECT A FROM X UNION SELECT B FROM Y WHERE B IN (SELECT TOP 3 C FROM Z)",
         "SELECT A FROM X UNION SELECT B FROM Y WHERE B IN (SELECT   C FROM Z LIMIT 3 )"},
        {"TRUNCATE TABLE [dbo].[POSVIPProgress]", "DELETE FROM  [POSVIPProgress]"},
        {"truncate table dbo.X", "DELETE FROM  X"},
        {"DELETE FROM [dbo].[STKBrands] WHERE [CO] = '01'", "DELETE FROM  [STKBrands] WHERE [CO] = '01'"},
        {"SELECT current_timestamp as SDate", "SELECT  '2026/03/14 10:30:00'  as SDate"},
        {"UPDATE X SET [D] = GETDATE ( )", "UPDATE X SET [D] =  '2026/03/14 10:30:00' "},
        {"INSERT INTO X ( [A], [B] ) VALUES ( N'Ünïcode', 'it''s' )",
         "INSERT INTO X ( [A], [B] ) VALUES (  'Ünïcode', 'it''s' )"},
        {"SELECT CONCAT([Code1], '-', [CountryCode]) AS [CultureName] FROM SysLanguageMst WITH (NOLOCK)",
         "SELECT CONCAT([Code1], '-', [CountryCode]) COLLATE TSQL AS [CultureName] FROM SysLanguageMst  "},
        // What looks like syntax inside literals, names and comments is left alone.
        {"SELECT 'WITH (NOLOCK); TOP 5 [dbo].' AS [TOP 1;], 'a' -- TOP 2; current_timestamp\n FROM X",
         "SELECT 'WITH (NOLOCK); TOP 5 [dbo].' AS [TOP 1;], 'a' -- TOP 2; current_timestamp\n FROM X"},
        {"SELECT ISNULL(SUM(Onhand), 0) AS Onhand, CASE WHEN [TxTp] LIKE 'BEEOD%' THEN 1 ELSE 0 END AS K FROM X",
         "SELECT IFNULL(SUM(Onhand), 0) COLLATE TSQL AS Onhand, CASE WHEN [TxTp] LIKE 'BEEOD%' THEN 1 ELSE 0 END AS K FROM X"},
        {"CREATE TABLE IF NOT EXISTS [dbo].T (A TEXT COLLATE TSQL DEFAULT CURRENT_TIMESTAMP, B NUMERIC(18,4))",
         "CREATE TABLE IF NOT EXISTS  T (A TEXT COLLATE TSQL DEFAULT CURRENT_TIMESTAMP, B NUMERIC(18,4))"},
    };
    for (const Case& c : cases) EXPECT_EQ(one(c.tsql), c.sqlite) << c.tsql;
}

TEST(TsqlTranslator, SplitsOnSemicolonsOutsideLiteralsNamesAndComments) {
    auto steps = translate(
        "INSERT INTO X (A) VALUES ('a;b') ;\r\n ; \r\n"
        "UPDATE [T;1] SET A = 'x' /* ; */ ;\r\n"
        "DELETE FROM X -- ; \r\n WHERE A = ';' ;");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].sql, "INSERT INTO X (A) VALUES ('a;b')");
    EXPECT_EQ(steps[1].sql, "UPDATE [T;1] SET A = 'x'");
    EXPECT_EQ(steps[2].sql, "DELETE FROM X -- ; \r\n WHERE A = ';'");
    EXPECT_TRUE(translate(" ; \r\n ;; -- nothing\r\n").empty());
}

TEST(TsqlTranslator, IfExistsKeepsItsConditionAndBranches) {
    auto steps = translate(
        "IF EXISTS ( SELECT [RecID] FROM STKBalance WITH (NOLOCK) WHERE [CO] = '01' ) "
        "UPDATE STKBalance SET [AP] = CASE WHEN [AP] > 0 THEN '0' ELSE [AP] END WHERE [CO] = '01' "
        "ELSE INSERT INTO STKBalance ( [CO], [AP] ) VALUES ( '01', '0' )");
    ASSERT_EQ(steps.size(), 1u);
    const Step& s = steps[0];
    EXPECT_EQ(s.kind, Step::Kind::IfExists);
    EXPECT_EQ(s.sql, "SELECT [RecID] FROM STKBalance   WHERE [CO] = '01'");
    ASSERT_EQ(s.whenTrue.size(), 1u);
    EXPECT_EQ(s.whenTrue[0].sql, "UPDATE STKBalance SET [AP] = CASE WHEN [AP] > 0 THEN '0' ELSE [AP] END WHERE [CO] = '01'");
    ASSERT_EQ(s.whenFalse.size(), 1u);
    EXPECT_EQ(s.whenFalse[0].sql, "INSERT INTO STKBalance ( [CO], [AP] ) VALUES ( '01', '0' )");

    auto noElse = translate("IF EXISTS (SELECT 1 FROM X) DELETE FROM X");
    ASSERT_EQ(noElse.size(), 1u);
    EXPECT_EQ(noElse[0].whenTrue.size(), 1u);
    EXPECT_TRUE(noElse[0].whenFalse.empty());
}

TEST(TsqlTranslator, ExecCarriesTheProcedureAndItsLiteralArguments) {
    auto steps = translate("EXEC [dbo].Vorlane_Generate_Number 'C''O','001', N'STK', NULL, -5, 3");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, Step::Kind::Exec);
    EXPECT_EQ(steps[0].procedure, "VORLANE_GENERATE_NUMBER");
    EXPECT_EQ(steps[0].arguments,
              (std::vector<db::Cell>{"C'O", "001", "STK", std::nullopt, "-5", "3"}));
}

TEST(TsqlTranslator, RefusesWhatItCannotRunFaithfullyNamingTheConstruct) {
    struct Case {
        const char* tsql;
        const char* construct;
    };
    const Case cases[] = {
        {"DECLARE @n INT", "DECLARE"},
        {"SET NOCOUNT ON", "SET"},
        {"BEGIN TRAN", "BEGIN"},
        {"MERGE INTO X USING Y ON 1 = 1", "MERGE"},
        {"IF NOT EXISTS (SELECT 1 FROM X) DELETE FROM X", "IF NOT EXISTS"},
        {"IF 1 = 1 DELETE FROM X", "IF without EXISTS"},
        {"SELECT CONVERT(VARCHAR(10), [D], 111) FROM X", "function CONVERT"},
        {"SELECT DATEADD(day, 1, [D]) FROM X", "function DATEADD"},
        {"SELECT CAST([A] AS INT) FROM X", "function CAST"},
        {"UPDATE T0 SET [A] = T1.[A] FROM X T0 INNER JOIN Y T1 ON T1.K = T0.K", "UPDATE ... FROM"},
        {"SELECT * FROM X WITH (TABLOCKX)", "table hint WITH (TABLOCKX)"},
        {"SELECT * FROM X WITH (INDEX(IX_A))", "table hint WITH (INDEX(IX_A))"},
        // SQL Server refuses NOLOCK beside a hint that holds locks; the subset takes the hints
        // that hold locks once each, separated by commas.
        {"SELECT * FROM X WITH (NOLOCK, UPDLOCK)", "table hint WITH (NOLOCK, UPDLOCK)"},
        {"SELECT * FROM X WITH (UPDLOCK, updlock)", "table hint WITH (UPDLOCK, updlock)"},
        {"SELECT * FROM X WITH (UPDLOCK HOLDLOCK)", "table hint WITH (UPDLOCK HOLDLOCK)"},
        {"SELECT * FROM X WITH (UPDLOCK,)", "table hint WITH (UPDLOCK,)"},
        {"SELECT * FROM X WITH ()", "table hint WITH ()"},
        {"SELECT * FROM X (NOLOCK)", "table hint without WITH"},
        {"SELECT TOP 10 PERCENT * FROM X", "TOP ... PERCENT"},
        {"SELECT TOP (@n) * FROM X", "TOP with an expression"},
        {"UPDATE TOP (5) X SET A = 1", "UPDATE TOP"},
        {"SELECT TOP 1 A FROM X UNION SELECT A FROM Y", "TOP in a UNION"},
        // As a LIMIT at the end it would cut the whole UNION, not the second SELECT.
        {"SELECT A FROM X UNION ALL SELECT TOP 1 A FROM Y", "TOP in a UNION"},
        {"SELECT A FROM X WHERE A IN (SELECT B FROM Y EXCEPT SELECT TOP (2) B FROM Z)", "TOP in a EXCEPT"},
        {"SELECT * FROM X WHERE A = @code", "variable @code"},
        {"SELECT * INTO Y FROM X", "SELECT ... INTO"},
        {"SELECT * FROM #Work", "temporary table #Work"},
        {"SELECT * FROM X WHERE A LIKE '[AB]%'", "LIKE pattern with [ ]"},
        {"DELETE X WHERE A = 1", "DELETE without FROM"},
        {"INSERT X (A) VALUES (1)", "INSERT without INTO"},
        {"INSERT INTO X (A) OUTPUT inserted.A VALUES (1)", "OUTPUT clause"},
        {"WITH C AS (SELECT 1 AS A) SELECT * FROM C", "WITH (common table expression)"},
        {"EXEC ('DELETE FROM X')", "EXEC of a statement text"},
        {"EXEC P @a = 1", "EXEC with named or variable arguments"},
        // An empty delimited name where the procedure's stands.
        {"EXEC \"\" 'x'", "EXEC of an empty name"},
        {"EXEC [] 'x'", "EXEC of an empty name"},
        {"PRAGMA foreign_keys = ON", "PRAGMA"},
        // SQL Server reads all of this as one comment; SQLite would end it at the first "*/".
        {"DELETE FROM X WHERE A = 1 /* outer /* inner */ ; DELETE FROM Y */", "nested /* */ comment"},
        // An opener sharing its "*" with a closer: SQL Server sees "/*" first and never closes.
        {"SELECT 1 AS a /* /*/ , 2 AS b -- */", "nested /* */ comment"},
        // SQLite's own dialect, which SQL Server refuses or reads otherwise.
        {"SELECT A FROM X ORDER BY A LIMIT 5", "LIMIT"},
        {"SELECT A FROM X ORDER BY A OFFSET 5 ROWS", "OFFSET"},
        {"SELECT [A] || [B] FROM X", "|| operator"},
        {"INSERT INTO X (A) VALUES (1) ON CONFLICT DO NOTHING", "CONFLICT"},
        {"DELETE FROM X RETURNING A", "RETURNING"},
        {"SELECT * FROM X WHERE A GLOB 'a*'", "GLOB"},
        {"SELECT * FROM X WHERE A REGEXP 'a'", "REGEXP"},
        {"SELECT * FROM X WHERE A MATCH 'a'", "MATCH"},
        {"SELECT * FROM X WHERE A == 1", "== operator"},
        {"SELECT `A` FROM X", "backtick name"},
        {"SELECT * FROM X WHERE A = TRUE", "TRUE"},
        {"UPDATE X SET A = FALSE", "FALSE"},
        {"SELECT * FROM X WHERE A NOTNULL", "NOTNULL"},
        {"SELECT * FROM X WHERE A ISNULL", "ISNULL as an operator"},
        {"SELECT * FROM X WHERE A IS 'a'", "IS other than IS NULL"},
        {"SELECT * FROM X WHERE A IS NOT 1", "IS other than IS NULL"},
        {"SELECT * FROM X WHERE A = 'b' COLLATE NOCASE", "COLLATE"},
        {"SELECT rowid FROM X", "ROWID"},
        {"DELETE FROM X WHERE oid = 1", "OID"},
        {"INSERT OR REPLACE INTO X (A) VALUES (1)", "INSERT without INTO"},
        {"UPDATE OR IGNORE X SET A = 1", "UPDATE OR"},
        {"SELECT X'00FF'", "literal X'...'"},
        {"SELECT 0x1F", "number run into a word"},
        {"SELECT A << 2 FROM X", "<< operator"},
        {"SELECT A & 2 FROM X", "& operator"},
        {"UPDATE X SET A += 1", "+= assignment"},
        // SQLite would divide a decimal without a fraction as a whole number.
        {"SELECT A / 4 FROM X", "division"},
        {"SELECT AVG(A) FROM X", "function AVG"},
        // A value spelt as a marker: SQLite binds nothing to it and stores NULL.
        {"UPDATE STKCprHdr SET PromoImage = :imgBlob WHERE CO = '01'", "parameter marker :imgBlob"},
        {"UPDATE X SET A = ?", "parameter marker ?"},
        {"UPDATE X SET A = $v", "parameter marker $"},
    };
    for (const Case& c : cases) {
        try {
            translate(std::string("UPDATE X SET A = 1;\r\n") + c.tsql + " ;");
            ADD_FAILURE() << "accepted: " << c.tsql;
        } catch (const db::Unsupported& e) {
            EXPECT_NE(std::string(e.what()).find(c.construct), std::string::npos) << c.tsql << " -> " << e.what();
        }
    }
    EXPECT_THROW(translate("SELECT 'open"), db::Error);
    EXPECT_THROW(translate("SELECT (1"), db::Error);
    // SQLite stops reading at a NUL: this would delete every row of X.
    EXPECT_THROW(translate(std::string("DELETE FROM X\0 WHERE A = 1", 26)), db::Error);
    EXPECT_THROW(translate(std::string("UPDATE X SET A = 'a\0b'", 22)), db::Error);
}

// A batch is lexed statement by statement, yet text that is not SQL anywhere in it is what the
// caller hears of, before a construct refused in an earlier statement.
TEST(TsqlTranslator, TextThatIsNotSqlOutranksAnEarlierRefusal) {
    struct Case {
        const char* tsql;
        const char* message;
    };
    const Case cases[] = {
        {"SELECT A FROM X LIMIT 1 ; UPDATE X SET A = 1 ; SELECT 'open", "Unterminated text literal in the SQL text"},
        {"UPDATE X SET A = ? ; SELECT [A FROM X", "Unterminated bracketed name in the SQL text"},
        {"SELECT A FROM X LIMIT 1 ; SELECT 1 /* /* */ */", "Unsupported T-SQL construct: nested /* */ comment"},
        {"SELECT A FROM X LIMIT 1 ; SELECT 1 /* open", "Unterminated comment in the SQL text"},
        {"SELECT A FROM X LIMIT 1 ; SELECT 1 ; SELECT 'a''b' ; UPDATE X SET A = ?", "Unsupported T-SQL construct: LIMIT"},
        {"SELECT 1 ; UPDATE X SET A = ? ; SELECT 'open", "Unterminated text literal in the SQL text"},
    };
    for (const Case& c : cases) {
        try {
            translate(c.tsql);
            ADD_FAILURE() << "accepted: " << c.tsql;
        } catch (const db::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.tsql;
        }
    }
}

namespace {

std::string rendered(const std::vector<Step>& steps) {
    std::string out;
    for (const Step& s : steps) {
        out += "[" + std::to_string(static_cast<int>(s.kind)) + " " + std::string(s.text()) + " " + s.procedure;
        for (const db::Cell& a : s.arguments) out += "," + a.value_or("NULL");
        out += " {" + rendered(s.whenTrue) + "} {" + rendered(s.whenFalse) + "}]";
    }
    return out;
}

template <typename Translate>
std::string outcome(Translate translate) {
    try {
        return rendered(translate());
    } catch (const db::Unsupported& e) {
        return std::string("unsupported: ") + e.what();
    } catch (const db::Error& e) {
        return std::string("error: ") + e.what();
    }
}

}  // namespace

// A batch held as lines translates to the very steps, or the very refusal, of the text the
// lines make joined, whether each line is whole statements or a literal, a comment or a
// statement runs on into the next one.
TEST(TsqlTranslator, ABatchOfLinesTranslatesAsTheTextTheyMakeJoined) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string expected;  // a part of the outcome
    };
    const Case cases[] = {
        {"server lines",
         {"DELETE FROM X WHERE [CO] = '01' ;", "INSERT INTO X ( [A], [B] ) VALUES ( 'a;b', N'c' ) ;",
          "UPDATE X SET [A] = '1' WHERE [B] IN ( SELECT TOP 1 [B] FROM Y WITH (NOLOCK) ) ;"},
         "LIMIT 1"},
        {"two statements on a line and an empty one", {"DELETE FROM X ; DELETE FROM Y ;", " ;", "SELECT 1 ;"}, "Y"},
        {"an IF EXISTS on one line",
         {"IF EXISTS ( SELECT 1 FROM X ) UPDATE X SET [A] = 1 ELSE INSERT INTO X ( [A] ) VALUES ( 1 ) ;"}, "[1 "},
        {"a literal running on into the next line", {"INSERT INTO X ( [A] ) VALUES ( 'first", "second' ) ;"},
         "'first\r\nsecond'"},
        {"a comment that takes the line's ';'", {"DELETE FROM X -- note ;", "WHERE [A] = 1 ;"}, "WHERE [A] = 1"},
        {"a block comment over two lines", {"DELETE FROM X /* a ;", "b */ WHERE [A] = 1 ;"}, "WHERE [A] = 1"},
        {"a line without its ';'", {"SELECT [A] FROM X", "WHERE [A] = 1 ;"}, "WHERE [A] = 1"},
        {"a refusal", {"DELETE FROM X ;", "UPDATE X SET A = ? ;", "SELECT 1 ;"}, "unsupported: "},
        {"a refusal and text that is not SQL further on", {"SELECT A FROM X LIMIT 1 ;", "SELECT 'open ;"},
         "error: Unterminated text literal"},
        {"a refusal and a literal that runs on", {"SELECT A FROM X LIMIT 1 ;", "SELECT 'open", "' ;"},
         "unsupported: Unsupported T-SQL construct: LIMIT"},
        {"a NUL", {"DELETE FROM X ;", std::string("SELECT 1\0 ;", 11)}, "error: The SQL text holds a NUL character"},
        {"no lines", {}, ""},
    };
    const db::tsql::NowText now = [] { return std::string("2026/03/14 10:30:00"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string joined = outcome([&] { return translateBatch(db::joinLines(c.lines), now); });
        EXPECT_EQ(outcome([&] { return db::tsql::translateLines(c.lines, now); }), joined);
        EXPECT_NE(joined.find(c.expected), std::string::npos) << joined;
    }
}

TEST(TsqlTranslator, PlusBecomesSqlServersAdditionAroundItsOperands) {
    struct Case {
        const char* tsql;
        const char* sqlite;
    };
    const Case cases[] = {
        {"SELECT [A]+[B] FROM X", "SELECT TSQL_ADD([A],[B]) COLLATE TSQL FROM X"},
        // Left to right, * before +, a sign is no operator.
        {"UPDATE X SET Q = Q + 1 + -R * 2 - 3",
         "UPDATE X SET Q = TSQL_ADD(TSQL_ADD(Q , 1) COLLATE TSQL , -R * 2) COLLATE TSQL - 3"},
        {"SELECT +1, (A) + UPPER(B) FROM X",
         "SELECT +1, TSQL_ADD((A) , UPPER(B) COLLATE TSQL) COLLATE TSQL FROM X"},
        {"SELECT CASE WHEN A = 1 THEN B + T.C ELSE 0 END + 1 FROM X T",
         "SELECT TSQL_ADD(CASE WHEN A = 1 THEN TSQL_ADD(B , T.C) COLLATE TSQL ELSE 0 END , 1) COLLATE TSQL FROM X T"},
        {"SELECT 'a' + (SELECT TOP 1 B FROM Y) FROM X",
         "SELECT TSQL_ADD('a' , (SELECT   B FROM Y LIMIT 1 ) COLLATE TSQL) COLLATE TSQL FROM X"},
        {"SELECT A FROM X WITH (NOLOCK)WHERE A = 1", "SELECT A FROM X  WHERE A = 1"},
        // A sub-select's value compares like a text column; a table or a list is left alone.
        {"SELECT * FROM (SELECT A FROM Y) T WHERE (SELECT B FROM Z) = 'b' AND A IN (SELECT C FROM Z)",
         "SELECT * FROM (SELECT A FROM Y) T WHERE (SELECT B FROM Z) COLLATE TSQL = 'b' AND A IN (SELECT C FROM Z)"},
        {"SELECT [a]]b], [c\"d]]] FROM X", "SELECT \"a]b\", \"c\"\"d]\" FROM X"},
    };
    for (const Case& c : cases) EXPECT_EQ(one(c.tsql), c.sqlite) << c.tsql;
    EXPECT_THROW(one("SELECT A + FROM X"), db::Unsupported);
}

TEST(TsqlTranslator, BoundParametersPassOnlyByTheirNames) {
    auto now = [] { return std::string("2026/03/14 10:30:00"); };
    auto steps = translateBatch("UPDATE STKCprHdr SET PromoImage = :imgBlob WHERE CO = '01'", now, {"imgBlob"});
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].sql, "UPDATE STKCprHdr SET PromoImage = :imgBlob WHERE CO = '01'");
    EXPECT_THROW(translateBatch("UPDATE X SET A = :other, B = :imgBlob", now, {"imgBlob"}), db::Unsupported);
}

TEST(TsqlTranslator, LongElseIfChainsAreRefusedNotRecursedInto) {
    auto chain = [](int n) {
        std::string sql;
        for (int i = 0; i < n; ++i)
            sql += (i ? " ELSE " : "") + std::string("IF EXISTS (SELECT 1 FROM X WHERE A = ") + std::to_string(i) +
                   ") UPDATE X SET B = 1";
        return sql;
    };
    EXPECT_EQ(translate(chain(16)).size(), 1u);
    EXPECT_THROW(translate(chain(17)), db::Unsupported);
    EXPECT_THROW(translate(chain(30000)), db::Unsupported);
}

namespace {

// True when SQLite reads the text as exactly one statement: it ends outside every literal,
// name and comment, and no ';' before the end stands outside them.
bool oneSqliteStatement(const std::string& sql) {
    if (!sqlite3_complete((sql + "\n;").c_str())) return false;
    for (std::size_t p = sql.find(';'); p != std::string::npos; p = sql.find(';', p + 1))
        if (sqlite3_complete(sql.substr(0, p + 1).c_str())) return false;
    return true;
}

void checkSteps(const std::vector<Step>& steps, const std::string& batch) {
    for (const Step& step : steps) {
        if (step.kind != Step::Kind::Exec) {
            ASSERT_TRUE(oneSqliteStatement(step.sql)) << "from: " << batch << "\nto: " << step.sql;
        }
        checkSteps(step.whenTrue, batch);
        checkSteps(step.whenFalse, batch);
    }
}

}  // namespace

// Batches of the shapes the server writes, cut and spliced at random: each is translated or
// refused with the database layer's error, never crashes or hangs, and whatever comes out is
// one whole SQLite statement per step (no literal, name or comment split or left open). The
// batches are a fixed, seeded series, the same on every run however busy the machine; a hang
// is the test runner's time-out to catch, not a clock's here.
TEST(TsqlTranslator, MutatedBatchesAreTranslatedWholeOrRefused) {
    const std::vector<std::string> seeds = {
        "UPDATE SVRTrig SET [Status] = 'P', [ProcessDate] = '2026/03/14', [ProcessMacID] = '1234567' WHERE [RecID] IN "
        "( SELECT TOP(200) [RecID] FROM SVRTrig WHERE [CO] = '01' AND [Branch] = '001' AND [TxTp] <> 'OTLSVR' AND "
        "[Status] = '0' AND [TxTp] NOT LIKE ('GSM%') ) AND [Status] = '0' ;",
        "DELETE FROM [dbo].[STKBrands] WHERE [CO] = N'0''1;' ;\r\nINSERT INTO STKBrands ( [CO], [BrandID], [BrandName] ) "
        "VALUES ( '01', 'B;1', N'It''s -- not /* a */ comment' ) ;\r\n",
        "IF EXISTS ( SELECT [RecID] FROM STKBalance WITH (NOLOCK) WHERE [CO] = '01' AND [StockCode] = 'S''1' ) "
        "UPDATE STKBalance SET [Qty] = [Qty] + '2.5', [Note] = CONCAT([Note], ';') WHERE [CO] = '01' ELSE "
        "INSERT INTO STKBalance ( [CO], [Qty] ) VALUES ( '01', '2.5' ) ;",
        "SELECT TOP 1 [Src], UPPER([A]) + [B] AS [x;y] FROM STKMstImages WITH (NOLOCK) -- last; one\r\n"
        "WHERE [LinkCode] = GETDATE() ORDER BY [RecID] DESC ; /* done; */ EXEC VORLANE_GENERATE_NUMBER '01','001','STK','GRV'",
    };
    const std::vector<std::string> pieces = {"'", "''", ";", "/*", "*/", "--", "\n", "[", "]", "]]", "(", ")", "\"",
                                             "+", "N'", "IF EXISTS (SELECT 1 FROM X) ", " ELSE ", "TOP 5 ", "`",
                                             "WITH (NOLOCK)", "dbo.", " CASE WHEN 1 = 1 THEN 'a' END ", ":x", "?",
                                             "\xC3\xA9", "/", "*", " - ", "X'", "0x", " IS ", " GETDATE()"};
    constexpr int Rounds = 200000;
    std::mt19937 rng(20261212);
    auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const auto now = [] { return std::string("2026/03/14 10:30:00"); };
    int translated = 0, refused = 0;
    for (int round = 0; round < Rounds; ++round) {
        std::string batch = seeds[pick(seeds.size())];
        for (std::size_t m = pick(4) + 1; m > 0; --m) {
            std::size_t at = pick(batch.size() + 1);
            switch (pick(3)) {
                case 0: batch.insert(at, pieces[pick(pieces.size())]); break;
                case 1: batch.erase(at, pick(12)); break;
                case 2: batch.insert(at, batch.substr(pick(batch.size()), pick(40))); break;
            }
        }
        try {
            checkSteps(translateBatch(batch, now), batch);
            ++translated;
        } catch (const db::Error&) {
            ++refused;
        } catch (const std::exception& e) {
            FAIL() << "not a database error: " << e.what() << "\n" << batch;
        }
        if (HasFatalFailure()) return;
    }
    // Both outcomes occur, or the mutations say nothing.
    EXPECT_GT(translated, 100);
    EXPECT_GT(refused, 100);
}

/*
 * Checks the writers that turn a document's header, lines and serial numbers into INSERT
 * statements, by running those statements on a test store and reading the rows back. Most tests
 * follow one path: Prepare sets defaults, a fill helper sets fields, GenerateSQL answers "0" or a
 * numbered refusal, ReturnSQL hands over the text, and runOnStore executes it. GenerateSQL alone
 * stores nothing, so a test that needs an existing document must run the statement first. The
 * header and serial writers also take a connection, through which they look for duplicates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "host/writers/TDocDetails.h"
#include "host/writers/TDocHeader.h"
#include "host/writers/TDocSerials.h"
#include "platform/os/Format.h"
#include "support/ReadBack.h"
#include "support/TestSupport.h"
#include "support/WriterChecks.h"

using namespace host;
using testsupport::cell;
using testsupport::expectRefused;
using testsupport::ServerFixture;
using testsupport::Tricky;
using testsupport::WriterCase;

namespace {

// Queues the statement under the "NEW" tag, then has the server execute what is queued. A failed
// ASSERT_TRUE in a helper returns from the helper alone, so the calling test carries on and its
// later row checks fail as well.
void runOnStore(Server& S, const std::string& sql) {
    sfg_AddSQL(S, sql, "NEW");
    ASSERT_TRUE(S.gData.vlx_ExecSQL(1)) << S.LastErrorText;
}

// Gives every field of a row its own value: texts longer than any column (starting with a
// letter outside ASCII, so that a cut by bytes would show), numbers that differ by column.
template <class Fields>
void fillEveryField(Fields& row, std::span<const RecordColumn<Fields>> columns) {
    // The counter makes values differ by position: a text in column 1 starts with "é1", an int in
    // column 2 becomes 14, a double in column 3 becomes 3.125. Two swapped columns of the same
    // kind therefore show up on reading back.
    int n = 0;
    for (const auto& c : columns) {
        ++n;
        if (auto text = std::get_if<std::string Fields::*>(&c.field))
            row.** text = "é" + std::to_string(n) + Tricky + std::string(300, 'x');
        else if (auto number = std::get_if<double Fields::*>(&c.field))
            row.** number = n + 0.125;
        else
            row.*std::get<int Fields::*>(c.field) = n * 7;
    }
}

// The stored row holds every field as set, texts cut to their column's width; and the
// table has no column the writer leaves out.
template <class Fields>
void expectStored(const db::ResultSet& rs, const Fields& row, std::span<const RecordColumn<Fields>> columns) {
    // Stops here unless exactly one row came back, since cell would otherwise have no single row
    // to speak for. A caller must therefore start from an empty table.
    ASSERT_EQ(rs.rows.size(), 1u);
    std::set<std::string> written;
    for (const auto& c : columns) {
        written.insert(os::lower(c.name));
        std::string stored = cell(rs, c.name);
        if (auto text = std::get_if<std::string Fields::*>(&c.field)) {
            const std::string& value = row.**text;
            // A width of 0 means the column has no limit and the whole text is expected. Otherwise
            // the cut counts characters: "é" takes two bytes in UTF-8 but uses up one place of the
            // width.
            EXPECT_EQ(stored, c.width ? os::leftChars(value, c.width) : value) << c.name;
        } else if (auto number = std::get_if<double Fields::*>(&c.field)) {
            EXPECT_EQ(std::stod(stored), row.**number) << c.name;
        } else {
            EXPECT_EQ(stored, std::to_string(row.*std::get<int Fields::*>(c.field))) << c.name;
        }
    }
    // The reverse direction: a table column missing from the writer's list fails here. Names are
    // compared in lower case on both sides, and RecID is exempt because the writers do not supply
    // it.
    for (const auto& column : rs.columns) {
        if (column != "RecID") {
            EXPECT_TRUE(written.count(os::lower(column))) << column << " is never written";
        }
    }
}

// Prepare runs before the keys are set, so nothing it sets can overwrite them. The table code is
// left as Prepare makes it, and such a header lands in DOCHeader.
void fillHeader(TDocHeader& h) {
    h.Prepare();
    h.zCO = "01";
    h.zBranch = "001";
    h.zTxTp = "POSAIN";
    h.zDocNo = "000123";
    h.zAccount = "CASH";
}

// The line counterpart of fillHeader, with the same document keys. Without a table code of its own
// the line goes to DOCDetails. All the keys that GenerateSQL insists on are filled, so a test can
// blank one and know which refusal to expect.
void fillLine(TDocDetails& d) {
    d.Prepare();
    d.zCO = "01";
    d.zBranch = "001";
    d.zTxTp = "POSAIN";
    d.zDocNo = "000123";
    d.zAccount = "CASH";
}

// The store connection as it is, keeping the text of every query run through it: SQLite
// accepts what SQL Server refuses, so a test of the dialect has to look at the words.
class QueryLog : public db::Connection {
public:
    explicit QueryLog(db::Connection& real) : real_(real) {}
    bool connected() const override { return real_.connected(); }
    void close() override { real_.close(); }
    void begin() override { real_.begin(); }
    void commit() override { real_.commit(); }
    void rollback() override { real_.rollback(); }
    bool inTransaction() const override { return real_.inTransaction(); }
    // Batches and parameterised statements pass through unrecorded; the log holds reads alone.
    std::int64_t execute(const std::string& batch) override { return real_.execute(batch); }
    std::int64_t execute(const std::string& sql, const std::vector<db::Parameter>& params) override {
        return real_.execute(sql, params);
    }
    db::ResultSet query(const std::string& sql) override {
        // Recorded before it is forwarded, so the text is kept even if the real connection throws.
        queries.push_back(sql);
        return real_.query(sql);
    }
    std::string describe() const override { return real_.describe(); }

    std::vector<std::string> queries;

private:
    // Borrowed, not owned: the real connection must outlive this wrapper, and close() on the
    // wrapper closes the real one.
    db::Connection& real_;
};

// Sets the document keys to fixed values and takes from the caller what tells one serial of a
// document from another. Reusing one writer across cases works because each call runs Prepare and
// sets the keys again.
void fillSerial(TDocSerials& s, int line, const std::string& stockCode, const std::string& serial) {
    s.Prepare();
    s.zCO = "01";
    s.zBranch = "001";
    s.zTxTp = "POSAIN";
    s.zDocNo = "000123";
    s.zLineNo = line;
    s.zStockCode = stockCode;
    s.zSerialNo = serial;
}

}  // namespace

TEST(DocumentHeaderWriter, EveryTableCodeStoresEveryFieldInItsOwnTable) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    // Each table code leads to a table of its own, so every pass finds its table empty and
    // expectStored can insist on a single row.
    const std::pair<const char*, const char*> families[] = {
        {"DOC", "DOCHeader"}, {"ORD", "ORDHeader"}, {"TMP", "TempHeader"}, {"PRK", "POSParkHeader"}};
    for (const auto& [code, table] : families) {
        SCOPED_TRACE(code);
        TDocHeader h(S.gData.Vorlane.get());
        h.Prepare();
        fillEveryField<DocHeaderFields>(h, TDocHeader::columns());
        h.zDocTable = code;
        ASSERT_EQ(h.GenerateSQL(), "0");
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" test. It pins the table name and the first two columns.
        EXPECT_EQ(h.ReturnSQL().rfind(std::string("INSERT INTO ") + table + " ( [CO], [Branch]", 0), 0u);
        runOnStore(S, h.ReturnSQL());
        expectStored<DocHeaderFields>(testsupport::select(f.storeDb(), std::string("SELECT * FROM ") + table), h,
                                      TDocHeader::columns());
    }
}

TEST(DocumentHeaderWriter, DefaultsAndCutsLandInTheNamedColumns) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    TDocHeader h(S.gData.Vorlane.get());
    fillHeader(h);
    h.zNotes = std::string(300, 'n');
    h.zCCYSale = "ZAR";
    // Neighbouring columns get different numbers, so a value written one place off would be
    // noticed below.
    h.zD030 = 30;
    h.zD060 = 60.5;
    h.zTotalIncl = 1e20;
    h.zTotalVAT = 0.0000001;
    h.zAP = 3;
    ASSERT_EQ(h.GenerateSQL(), "0");
    // Default stream formatting would give 1e+20 and 1e-07; the statement must carry the digits
    // written out.
    EXPECT_NE(h.ReturnSQL().find("'100000000000000000000'"), std::string::npos);
    EXPECT_NE(h.ReturnSQL().find("'0.0000001'"), std::string::npos);
    runOnStore(S, h.ReturnSQL());
    auto rs = testsupport::select(f.storeDb(), "SELECT * FROM DOCHeader");
    EXPECT_EQ(cell(rs, "Notes"), std::string(250, 'n'));
    // The column keeps one character, so "ZAR" is stored as "Z". ExportDoc and Version below were
    // not set by the test and show the defaults.
    EXPECT_EQ(cell(rs, "CCYSale"), "Z");
    EXPECT_EQ(cell(rs, "ExportDoc"), "N");
    EXPECT_EQ(cell(rs, "Version"), "0.0.0.0");
    EXPECT_EQ(cell(rs, "D030"), "30");
    EXPECT_EQ(cell(rs, "D060"), "60.5");
    EXPECT_EQ(cell(rs, "AP"), "3");
    EXPECT_EQ(cell(rs, "Name"), "");
}

TEST(DocumentHeaderWriter, TheFirstFailingCheckStopsAndKeepsTheLastStatement) {
    ServerFixture f;
    f.connect();
    // Cases with two faults pin the order: with company and branch both blank, company is
    // reported. A table code of blanks counts as missing, whereas " DOC" and "doc" are invalid, so
    // codes are matched exactly, without trimming or folding case. "PLB" is accepted for lines but
    // not for headers.
    const WriterCase<TDocHeader> cases[] = {
        {"company", [](TDocHeader& h) { h.zCO = " "; }, "1 - Company Code is Blank"},
        {"company and branch", [](TDocHeader& h) { h.zCO = h.zBranch = ""; }, "1 - Company Code is Blank"},
        {"branch", [](TDocHeader& h) { h.zBranch = "\t"; }, "2 - Branch Code is Blank"},
        {"table code", [](TDocHeader& h) { h.zDocTable = " "; }, "3 - Document Table Code is Blank"},
        {"line-only code", [](TDocHeader& h) { h.zDocTable = "PLB"; }, "4 - Document Table Code is Invalid"},
        {"lower case", [](TDocHeader& h) { h.zDocTable = "doc"; }, "4 - Document Table Code is Invalid"},
        {"blank around", [](TDocHeader& h) { h.zDocTable = " DOC"; }, "4 - Document Table Code is Invalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDocHeader h(f.S().gData.Vorlane.get());
        fillHeader(h);
        expectRefused(h, c.change, c.expected);
    }
}

TEST(DocumentHeaderWriter, AStoredDocumentIsRefusedOnlyWhenCheckedInTheDocumentFamily) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    TDocHeader h(S.gData.Vorlane.get());
    fillHeader(h);
    ASSERT_EQ(h.GenerateSQL(), "0");
    runOnStore(S, h.ReturnSQL());

    // Company, branch, type and number identify a document. "posain" still finds the stored
    // "POSAIN", and the message repeats the caller's spelling. With table code "ORD" the same keys
    // pass, because the check applies to the document family.
    const WriterCase<TDocHeader> cases[] = {
        {"same document", [](TDocHeader&) {}, "98 - Duplicate Document Found. Doc.No : 000123  [POSAIN]"},
        {"keys in other letter case", [](TDocHeader& h) { h.zTxTp = "posain"; },
         "98 - Duplicate Document Found. Doc.No : 000123  [posain]"},
        {"check off", [](TDocHeader& h) { h.zCheckDups = "N"; }, "0"},
        {"order family", [](TDocHeader& h) { h.zDocTable = "ORD"; }, "0"},
        {"other number", [](TDocHeader& h) { h.zDocNo = "000124"; }, "0"},
        {"other branch", [](TDocHeader& h) { h.zBranch = "002"; }, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillHeader(h);
        c.change(h);
        // The generated text is never run here, so the store keeps its one header and no case can
        // turn a later one into a duplicate.
        EXPECT_EQ(h.GenerateSQL(), c.expected);
    }

    // The common database has no document tables: the check cannot read.
    TDocHeader elsewhere(S.cData.VorlaneCommon.get());
    fillHeader(elsewhere);
    std::string result = elsewhere.GenerateSQL();
    EXPECT_EQ(result.rfind("99 - SQL Error Reading DOCHEADER. - ", 0), 0u) << result;
    // Longer than the fixed prefix means the database's own error text was appended; its wording
    // is left open.
    EXPECT_GT(result.size(), std::string("99 - SQL Error Reading DOCHEADER. - ").size());
    EXPECT_EQ(elsewhere.zReturnSQL, "");
}

TEST(DocumentLineWriter, EveryTableCodeStoresEveryFieldInItsOwnTable) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    const std::pair<const char*, const char*> families[] = {{"DOC", "DOCDetails"},
                                                            {"ORD", "ORDDetails"},
                                                            {"TMP", "TempDetails"},
                                                            {"PRK", "POSParkDetails"},
                                                            {"PLB", "POSLBDetail"}};
    for (const auto& [code, table] : families) {
        SCOPED_TRACE(code);
        // Unlike the header and serial writers, the line writer is built without a connection, so
        // it has no duplicate check of its own and a line is refused on its fields alone.
        TDocDetails d;
        d.Prepare();
        fillEveryField<DocDetailsFields>(d, TDocDetails::columns());
        d.zDocTable = code;
        ASSERT_EQ(d.GenerateSQL(), "0");
        EXPECT_EQ(d.ReturnSQL().rfind(std::string("INSERT INTO ") + table + " ( [CO], [Branch]", 0), 0u);
        runOnStore(S, d.ReturnSQL());
        expectStored<DocDetailsFields>(testsupport::select(f.storeDb(), std::string("SELECT * FROM ") + table), d,
                                       TDocDetails::columns());
    }
}

TEST(DocumentLineWriter, NumbersAreWrittenInFixedNotationAndDefaultsHold) {
    ServerFixture f;
    f.connect();
    TDocDetails d;
    fillLine(d);
    d.zQuantity = 2;
    d.zPrice = 2.5;
    // Rounded to 15 significant digits: the whole part already has 15, so .67 rounds it up to
    // 123456789012346.
    d.zPriceExcl = 123456789012345.67;  // more digits than a price keeps
    d.zLineTotal = 1e20;
    d.zLineVAT = -0.0000001;
    d.zLineNo = 3;
    d.zDescription1 = std::string(60, 'd');
    ASSERT_EQ(d.GenerateSQL(), "0");
    // Each literal spans neighbouring values, so it checks their order as well as their format:
    // VAT comes before the line total, and an empty column sits between account and line number.
    for (const char* literal :
         {"'2','2.5','123456789012346'", "'-0.0000001','100000000000000000000'", "'000123','CASH','','3'"})
        EXPECT_NE(d.ReturnSQL().find(literal), std::string::npos) << literal << "\n" << d.ReturnSQL();
    runOnStore(f.S(), d.ReturnSQL());
    auto rs = testsupport::select(f.storeDb(), "SELECT * FROM DOCDetails");
    EXPECT_EQ(cell(rs, "Description1"), std::string(50, 'd'));
    EXPECT_EQ(cell(rs, "DispatchItem"), "N");
    EXPECT_EQ(cell(rs, "LineNo"), "3");
}

TEST(DocumentLineWriter, TheFirstFailingCheckStopsAndAnUnknownTableIsRefused) {
    // The message numbers do not give the order of the checks. A blank table code is reported
    // first, as 3, then the keys as 1 to 5, and an unknown table code last, as 6. Number 3 also
    // serves for a blank type, so the text has to be compared too.
    const WriterCase<TDocDetails> cases[] = {
        {"table code and company", [](TDocDetails& d) { d.zDocTable = d.zCO = ""; },
         "3 - [vtDocDetails]-Document Table Code is Blank"},
        {"unknown table code", [](TDocDetails& d) { d.zDocTable = "XYZ"; },
         "6 - [vtDocDetails]-Document Table Code is Invalid"},
        {"lower-case table code", [](TDocDetails& d) { d.zDocTable = "plb"; },
         "6 - [vtDocDetails]-Document Table Code is Invalid"},
        {"unknown table code and company",
         [](TDocDetails& d) {
             // Two faults at once: the blank company wins, which shows that the code's validity is
             // tested after the keys.
             d.zDocTable = "XYZ";
             d.zCO = "";
         },
         "1 - [vtDocDetails]-Company Code is Blank"},
        {"unknown table code and account",
         [](TDocDetails& d) {
             // Account is the last key checked, and it too is reported ahead of the unknown table
             // code.
             d.zDocTable = "XYZ";
             d.zAccount = "";
         },
         "5 - [vtDocDetails]-Account is Blank"},
        {"company and branch", [](TDocDetails& d) { d.zCO = d.zBranch = " "; },
         "1 - [vtDocDetails]-Company Code is Blank"},
        {"branch", [](TDocDetails& d) { d.zBranch = ""; }, "2 - [vtDocDetails]-Branch Code is Blank"},
        {"type", [](TDocDetails& d) { d.zTxTp = ""; }, "3 - [vtDocDetails]-TxTp is Blank"},
        {"number and account", [](TDocDetails& d) { d.zDocNo = d.zAccount = ""; },
         "4 - [vtDocDetails]-Document Number is Blank"},
        {"account", [](TDocDetails& d) { d.zAccount = "\t"; }, "5 - [vtDocDetails]-Account is Blank"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDocDetails d;
        fillLine(d);
        expectRefused(d, c.change, c.expected);
    }
}

TEST(DocumentSerialWriter, StoresEveryFieldAndChecksTheFirstMissingKey) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    TDocSerials s(S.gData.Vorlane.get());
    s.Prepare();
    fillEveryField<DocSerialsFields>(s, TDocSerials::columns());
    // Passes the duplicate check because the table is still empty; the filled keys are the
    // generated texts, not those of fillSerial.
    ASSERT_EQ(s.GenerateSQL(), "0");
    EXPECT_EQ(s.ReturnSQL().rfind("INSERT INTO DOCSerials ( [CO], [Branch], [TxTp], [Tillno]", 0), 0u);
    runOnStore(S, s.ReturnSQL());
    expectStored<DocSerialsFields>(testsupport::select(f.storeDb(), "SELECT * FROM DOCSerials"), s,
                                   TDocSerials::columns());

    const WriterCase<TDocSerials> cases[] = {
        {"company and type", [](TDocSerials& s) { s.zCO = s.zTxTp = ""; }, "1 - Company Code is Blank"},
        {"branch", [](TDocSerials& s) { s.zBranch = " "; }, "2 - Branch Code is Blank"},
        {"type", [](TDocSerials& s) { s.zTxTp = ""; }, "3 - TxTp is Blank"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillSerial(s, 1, "S1", "SN-1");
        expectRefused(s, c.change, c.expected);
    }
}

TEST(DocumentSerialWriter, AnySerialOfADocumentAlreadyStoredMakesItADuplicate) {
    ServerFixture f;
    f.connect();
    Server& S = f.S();
    TDocSerials s(S.gData.Vorlane.get());
    fillSerial(s, 1, "S1", "SN-1");
    ASSERT_EQ(s.GenerateSQL(), "0");
    runOnStore(S, s.ReturnSQL());

    // Once one serial of the document is stored, the document was uploaded before: every
    // further serial of it is refused, whatever its line, item or number.
    const char* duplicate = "98 - Duplicate Document Found. Doc.No : 000123  [POSAIN]";
    struct Case {
        const char* name;
        std::function<void(TDocSerials&)> change;
        const char* expected;
    };
    // The first four cases change nothing that identifies the document and are refused; a new
    // number or type makes it another document. With zCheckDups at "N" even the identical serial
    // passes.
    const Case cases[] = {
        {"second serial of the line", [](TDocSerials& s) { s.zSerialNo = "SN-2"; }, duplicate},
        {"same serial on another line", [](TDocSerials& s) { s.zLineNo = 2; }, duplicate},
        {"another item", [](TDocSerials& s) { s.zStockCode = "S2"; }, duplicate},
        {"same serial again", [](TDocSerials&) {}, duplicate},
        {"another document", [](TDocSerials& s) { s.zDocNo = "000124"; }, "0"},
        {"another type", [](TDocSerials& s) { s.zTxTp = "POSACR"; }, "0"},
        {"check off", [](TDocSerials& s) { s.zCheckDups = "N"; }, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillSerial(s, 1, "S1", "SN-1");
        c.change(s);
        // Accepted statements are not executed, so the first serial remains the only stored row
        // for all cases.
        EXPECT_EQ(s.GenerateSQL(), c.expected);
    }

    TDocSerials elsewhere(S.cData.VorlaneCommon.get());
    fillSerial(elsewhere, 1, "S1", "SN-1");
    EXPECT_EQ(elsewhere.GenerateSQL().rfind("99 - SQL Error Reading DOCSerials. - ", 0), 0u);
}

TEST(DocumentSerialWriter, TheDuplicateCheckReadsByTheDocumentsKeysAlone) {
    ServerFixture f;
    f.connect();
    // Declared before the writer that reads through it, so it is destroyed after it. The log sees
    // the text as the writer hands it over, before the real connection does anything with it.
    QueryLog log(f.S().gData.Vorlane.get());
    TDocSerials s(log);
    fillSerial(s, 4, "S1", "SN-1");
    ASSERT_EQ(s.GenerateSQL(), "0");
    // Generating one serial makes a single read, the duplicate check; the INSERT is returned as
    // text and not run.
    ASSERT_EQ(log.queries.size(), 1u);
    EXPECT_EQ(log.queries[0], "SELECT RecID FROM DOCSerials WITH (NOLOCK)  WHERE CO = '01' AND Branch = '001' AND "
                              "TxTp = 'POSAIN' AND DocNo = '000123'");
}

/*
 * Runs sfg_ReadMachineConfig against real files in a temporary drive root and checks what it
 * leaves in the server's Config. Each test builds a fixture, writes or withholds MSHelp16.cnf
 * below a program folder, calls the reader and compares fields. The reader finds the file through
 * the server's DriveRoot, so the folders have to exist before the call. A true result means the
 * file was read and missing keys got their defaults; false means the earlier values of Config
 * stay.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/config/Config.h"
#include "host/server/Server.h"
#include "support/TestSupport.h"

using namespace host;
namespace fs = std::filesystem;

namespace {

// A server whose drive root is an empty temporary folder; no databases are needed here.
struct ServerFixture {
    ServerFixture() {
        ServerSetup setup;
        setup.view = std::make_shared<testsupport::RecordingView>();
        // The members are built before this body runs, so the folder already exists when its path
        // is handed over.
        setup.driveRoot = dir.str();
        server = std::make_unique<Server>(setup);
    }
    Server& S() { return *server; }
    // Declared before the server so that it is destroyed after it: the folder outlives the server
    // that points into it.
    testsupport::TempDir dir;
    std::unique_ptr<Server> server;
};

// Writes MSHelp16.cnf where the suite's installer puts it, under one of the two program
// folders of the fixture's drive root.
fs::path writeConfig(ServerFixture& f, const std::string& programFiles, const std::string& text) {
    fs::path folder = fs::path(f.S().DriveRoot) / programFiles / "Common Files" / "Microsoft Shared" / "MSHelp16";
    fs::create_directories(folder);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // reader opens the file. Binary mode keeps the line ends exactly as each test spells them.
    std::ofstream(folder / "MSHelp16.cnf", std::ios::binary) << text;
    return folder / "MSHelp16.cnf";
}

}  // namespace

TEST(MachineConfig, ReadsEveryKeyWithoutRegardToCaseAndKeepsDefaultsForMissingOnes) {
    ServerFixture f;
    // The text starts with a UTF-8 byte order mark and a comment line, and neither may hide the
    // [COMMON] section after them. Blanks around "=" and at the end of the HOST line are dropped.
    // The quotes around PSWD go too, but they protect the semicolon, the equals sign and the inner
    // blanks.
    writeConfig(f, "Program Files",
                "\xEF\xBB\xBF; written by the suite's set-up\r\n"
                "[COMMON]\r\n"
                "connector=SQLODBC\r\n"
                "HOST = db-server\\sql2019 \r\n"
                "user=sa\r\n"
                "PSWD=\"se;cret = x\"\r\n"
                "dbname=VorlaneCommon\r\n"
                "DBName=ignored, the first one counts\r\n"
                "[till]\r\n"
                "Company=01\r\n"
                "BRANCH=002\r\n"
                "SignPad=\r\n"
                "[HelpDevice]\r\n"
                "bdactive=Y\r\n"
                "[Common]\r\n"
                "SvrCat=the second Common section is never searched\r\n");
    Server& S = f.S();
    ASSERT_TRUE(sfg_ReadMachineConfig(S));
    const MachineConfig& c = S.Config;
    EXPECT_EQ(c.CommonConnector, "SQLODBC");
    EXPECT_EQ(c.CommonHost, "db-server\\sql2019");
    EXPECT_EQ(c.CommonUser, "sa");
    EXPECT_EQ(c.CommonPswd, "se;cret = x");
    EXPECT_EQ(c.CommonDBName, "VorlaneCommon");
    // SvrCat stands only in the second Common section, so an empty value shows that the search
    // ended with the first.
    EXPECT_EQ(c.CommonSvrCat, "");
    EXPECT_EQ(c.TillCompany, "01");
    EXPECT_EQ(c.TillBranch, "002");
    // The reader also copies the till's company and branch into the server's login fields.
    EXPECT_EQ(S.LoginCO, "01");
    EXPECT_EQ(S.LoginBranch, "002");
    EXPECT_EQ(c.TillSignPad, "") << "a key present with an empty value is empty, not its default";
    EXPECT_EQ(c.BDActive, "Y");
    // Missing keys and sections take their defaults.
    EXPECT_EQ(c.SystemFormat, "A");
    EXPECT_EQ(c.LocalConnector, "SQLOLEDB.1");
    EXPECT_EQ(c.StandAloneTill, "Y");
    EXPECT_EQ(c.TillConnector, "SQLOLEDB.1");
    EXPECT_EQ(c.TillAllowDBConnect, "N");
    EXPECT_EQ(c.TillFixIP, "N");
    EXPECT_EQ(c.TillCardDeviceType, "M");
    EXPECT_EQ(c.DeviceActive, "N");
    EXPECT_EQ(c.DeviceIPAddr, "");
}

TEST(MachineConfig, BlankOrMissingConnectorFallsBackToTheDefault) {
    // For a connector, blank counts as missing, unlike SignPad above, where an empty value is
    // kept. Blanks inside quotes are still blank: the third case gives SQLOLEDB.1 for Common while
    // Local keeps its own SQLNCLI.
    struct Case {
        const char* file;
        const char* common;
        const char* local;
    } cases[] = {
        {"[Common]\nHost=x\n", "SQLOLEDB.1", "SQLOLEDB.1"},
        {"[Common]\nConnector=\n[Local]\nConnector=   \n", "SQLOLEDB.1", "SQLOLEDB.1"},
        {"[Common]\nConnector=\"  \"\n[Local]\nConnector=SQLNCLI\n", "SQLOLEDB.1", "SQLNCLI"},
        {"[Common]\nConnector=ADO\n", "ADO", "SQLOLEDB.1"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so no file or value of the case before can satisfy the
        // checks.
        ServerFixture f;
        f.S().Config.DefaultConnector = "SQLOLEDB.1";
        writeConfig(f, "Program Files", c.file);
        ASSERT_TRUE(sfg_ReadMachineConfig(f.S())) << c.file;
        EXPECT_EQ(f.S().Config.CommonConnector, c.common) << c.file;
        EXPECT_EQ(f.S().Config.LocalConnector, c.local) << c.file;
    }
}

TEST(MachineConfig, OnlyTheX86FolderIsReadWhenBothExist) {
    ServerFixture f;
    writeConfig(f, "Program Files", "[Common]\nDBName=from-program-files\n");
    fs::path x86 = writeConfig(f, "Program Files (x86)", "[Common]\nDBName=from-x86\n");
    ASSERT_TRUE(sfg_ReadMachineConfig(f.S()));
    EXPECT_EQ(f.S().Config.CommonDBName, "from-x86");

    // With "(x86)" present but without the file, the copy in "Program Files" is not used.
    fs::remove(x86);
    // The first read left "from-x86" here; a fresh marker shows that the failed read writes
    // nothing.
    f.S().Config.CommonDBName = "start value";
    EXPECT_FALSE(sfg_ReadMachineConfig(f.S()));
    EXPECT_EQ(f.S().Config.CommonDBName, "start value");
}

// The path grows by one level between calls, so each call fails at the next missing piece.
TEST(MachineConfig, MissingFolderOrFileGivesFalseAndKeepsStartValues) {
    ServerFixture f;
    Server& S = f.S();
    S.Config.CommonDBName = "start value";
    fs::path drive = S.DriveRoot;
    EXPECT_FALSE(sfg_ReadMachineConfig(S)) << "no program folder at all";
    fs::create_directories(drive / "Program Files" / "Common Files");
    EXPECT_FALSE(sfg_ReadMachineConfig(S)) << "no Microsoft Shared";
    fs::create_directories(drive / "Program Files" / "Common Files" / "Microsoft Shared");
    EXPECT_FALSE(sfg_ReadMachineConfig(S)) << "no MSHelp16";
    fs::path folder = drive / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16";
    fs::create_directories(folder);
    EXPECT_FALSE(sfg_ReadMachineConfig(S)) << "no MSHelp16.cnf";
    // A folder under the file's own name: the path exists, but there is nothing to read as a file.
    fs::create_directories(folder / "MSHelp16.cnf");
    EXPECT_FALSE(sfg_ReadMachineConfig(S)) << "MSHelp16.cnf is a folder";
    // One check covers all five failed reads, as nothing sets the field again in between.
    EXPECT_EQ(S.Config.CommonDBName, "start value");
}

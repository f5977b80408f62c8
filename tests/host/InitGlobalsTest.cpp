/*
 * Runs sfg_InitGlobals on a Server and checks the fields, batches and folders it leaves behind.
 * Each test builds its Server through serverIn, which differs only in the program folder passed
 * in, then calls sfg_InitGlobals and looks at the Server and the disk. The three cases are an
 * existing folder, a configured folder that does not exist, and no configured folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/MachineIdentity.h"
#include "support/TestSupport.h"

using namespace host;
namespace fs = std::filesystem;

namespace {
std::unique_ptr<Server> serverIn(const std::string& programFolder) {
    ServerSetup setup;
    setup.view = std::make_shared<testsupport::RecordingView>();
    setup.programFolder = programFolder;
    return std::make_unique<Server>(setup);
}
}  // namespace

TEST(InitGlobals, SetsIdentityConnectorsAndBatchesAndCreatesOnlyMissingWorkFolders) {
    testsupport::TempDir dir;
    fs::create_directories(dir.path() / "SQL");
    // Text in an existing work folder shows later that the folder was neither recreated nor
    // emptied.
    std::ofstream(dir.path() / "SQL" / "SQLError-Vorlane.TXT") << "kept";
    auto S = serverIn(dir.str());  // no trailing "/": the program folder gets one
    // Both connectors start with another value, so the checks below prove an overwrite and not a
    // default.
    S->Config.CommonConnector = S->Config.LocalConnector = "ADO";
    // One statement waits in each batch; without them the empty() checks at the end would prove
    // nothing.
    sfg_AddSQL(*S, "SELECT 1");
    sfg_AddSQL2(*S, "SELECT 2");

    sfg_InitGlobals(*S);

    EXPECT_EQ(S->ProgramFolder, dir.str() + "/");
    for (const char* name : {"TEMP", "SQL", "LOGS", "PDF", "Upgrades", "Session"})
        EXPECT_TRUE(fs::is_directory(dir.path() / name)) << name;
    std::ifstream kept(dir.path() / "SQL" / "SQLError-Vorlane.TXT");
    std::string content;
    std::getline(kept, content);
    EXPECT_EQ(content, "kept");

    EXPECT_EQ(S->MachineMAC, os::mid_GetMACAddress());
    EXPECT_EQ(S->VolumeSerialNo, os::mid_GetVolumeSerial());
    EXPECT_EQ(S->MachineID, os::mid_GetComputerName());
    EXPECT_EQ(S->ProgramVersion, os::mid_GetProgramVersion());
    EXPECT_EQ(S->Config.DefaultConnector, "SQLOLEDB.1");
    EXPECT_EQ(S->Config.CommonConnector, "SQLOLEDB.1");
    EXPECT_EQ(S->Config.LocalConnector, "SQLOLEDB.1");
    EXPECT_EQ(S->Config.TillConnector, "SQLOLEDB.1");
    EXPECT_TRUE(S->SQLBatch.empty());
    EXPECT_TRUE(S->SQLBatch2.empty());
}

TEST(InitGlobals, MissingProgramFolderIsNotCreatedAndWorkFoldersArePassedOver) {
    testsupport::TempDir dir;
    fs::path missing = dir.path() / "not-there";
    auto S = serverIn(missing.string() + "/");
    sfg_InitGlobals(*S);
    EXPECT_FALSE(fs::exists(missing));
}

TEST(InitGlobals, WithoutAConfiguredFolderTheExecutablesFolderIsUsed) {
    fs::path exeFolder = fs::read_symlink("/proc/self/exe").parent_path();
    // Notes which folders are missing before the call, so that the clean-up removes only those and
    // leaves folders that were already there. fs::remove deletes a directory only when it is
    // empty.
    std::vector<fs::path> made;
    for (const char* name : {"TEMP", "SQL", "LOGS", "PDF", "Upgrades", "Session"})
        if (!fs::exists(exeFolder / name)) made.push_back(exeFolder / name);
    auto S = serverIn("");
    sfg_InitGlobals(*S);
    EXPECT_EQ(S->ProgramFolder, exeFolder.string() + "/");
    for (const fs::path& p : made) {
        EXPECT_TRUE(fs::is_directory(p)) << p;
        fs::remove(p);  // leave the build folder as it was
    }
}

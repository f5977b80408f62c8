#include <filesystem>
#include <system_error>

#include "host/config/Config.h"
#include "host/server/Server.h"
#include "platform/os/Format.h"
#include "platform/os/ProfileFile.h"

namespace host {

namespace {

namespace fs = std::filesystem;

bool folderExists(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool fileExists(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

struct Setting {
    const char* section;
    const char* key;
    const char* fallback;
    std::string MachineConfig::*value;
};

// Every key the suite's configuration file may carry, with the value it has when the key is
// missing. The till and device settings belong to the suite's till module; the server reads
// them so the whole file is held the same way on every machine, but never uses them.
const Setting Settings[] = {
    {"System", "Format", "A", &MachineConfig::SystemFormat},
    {"Common", "Connector", "SQLOLEDB.1", &MachineConfig::CommonConnector},
    {"Common", "Host", "", &MachineConfig::CommonHost},
    {"Common", "User", "", &MachineConfig::CommonUser},
    {"Common", "Pswd", "", &MachineConfig::CommonPswd},
    {"Common", "DBName", "", &MachineConfig::CommonDBName},
    {"Common", "SvrCat", "", &MachineConfig::CommonSvrCat},
    {"Local", "Connector", "SQLOLEDB.1", &MachineConfig::LocalConnector},
    {"Local", "Host", "", &MachineConfig::LocalHost},
    {"Local", "User", "", &MachineConfig::LocalUser},
    {"Local", "Pswd", "", &MachineConfig::LocalPswd},
    {"Local", "DBName", "", &MachineConfig::LocalDBName},
    {"Local", "StandAloneTill", "Y", &MachineConfig::StandAloneTill},
    {"Till", "Connector", "SQLOLEDB.1", &MachineConfig::TillConnector},
    {"Till", "Host", "", &MachineConfig::TillHost},
    {"Till", "User", "", &MachineConfig::TillUser},
    {"Till", "Pswd", "", &MachineConfig::TillPswd},
    {"Till", "DBName", "", &MachineConfig::TillDBName},
    {"Till", "AllowDBConnect", "N", &MachineConfig::TillAllowDBConnect},
    {"Till", "Company", "", &MachineConfig::TillCompany},
    {"Till", "Branch", "", &MachineConfig::TillBranch},
    {"Till", "FixIP", "N", &MachineConfig::TillFixIP},
    {"Till", "ScalePort", "", &MachineConfig::TillScalePort},
    {"Till", "SignPad", "N", &MachineConfig::TillSignPad},
    {"Till", "TillLoginWH", "", &MachineConfig::TillLoginWH},
    {"Till", "CardDeviceType", "M", &MachineConfig::TillCardDeviceType},
    {"Till", "CardDeviceID", "", &MachineConfig::TillCardDeviceID},
    {"HelpDevice", "DeviceActive", "N", &MachineConfig::DeviceActive},
    {"HelpDevice", "DeviceIni", "", &MachineConfig::DeviceIni},
    {"HelpDevice", "DeviceUseCP", "", &MachineConfig::DeviceUseCP},
    {"HelpDevice", "DeviceCP", "", &MachineConfig::DeviceCP},
    {"HelpDevice", "DeviceUseIP", "", &MachineConfig::DeviceUseIP},
    {"HelpDevice", "DeviceIPAddr", "", &MachineConfig::DeviceIPAddr},
    {"HelpDevice", "DeviceIPPort", "", &MachineConfig::DeviceIPPort},
    // The suite has always asked for this key with a trailing blank; the profile rules drop
    // blanks around key names, so it still finds "BDActive=" in the file.
    {"HelpDevice", "BDActive ", "N", &MachineConfig::BDActive},
    {"HelpDevice", "BDDeviceCode", "", &MachineConfig::BDDeviceCode},
    {"HelpDevice", "BDDeviceName", "", &MachineConfig::BDDeviceName},
};

}  // namespace

bool sfg_ReadMachineConfig(Server& S) {
    // DriveRoot stands for "C:\"; the configuration file sits where the suite's installer
    // puts it on a Windows machine. Where both program folders exist, the 32-bit one wins.
    const fs::path drive = S.DriveRoot.empty() ? fs::path("/") : fs::path(S.DriveRoot);
    std::string base;
    if (folderExists(drive / "Program Files")) base = (drive / "Program Files").string();
    if (folderExists(drive / "Program Files (x86)")) base = (drive / "Program Files (x86)").string();
    if (os::trim(base).empty()) return false;
    const fs::path shared = fs::path(base) / "Common Files" / "Microsoft Shared";
    if (!folderExists(shared)) return false;
    const fs::path folder = shared / "MSHelp16";
    if (!folderExists(folder)) return false;
    const fs::path file = folder / "MSHelp16.cnf";
    if (!fileExists(file)) return false;

    // A file that is there but cannot be read is as good as missing: reading it as all
    // defaults would send the server to an unnamed common database instead.
    os::ProfileFile profile;
    if (!profile.load(file.string())) return false;

    MachineConfig& c = S.Config;
    for (const Setting& s : Settings) c.*s.value = profile.read(s.section, s.key, s.fallback);
    S.LoginCO = c.TillCompany;
    S.LoginBranch = c.TillBranch;

    if (os::trim(c.LocalConnector).empty()) c.LocalConnector = c.DefaultConnector;
    if (os::trim(c.CommonConnector).empty()) c.CommonConnector = c.DefaultConnector;
    return true;
}

}  // namespace host

/*
 * Holds the machine settings as text, with starting values equal to the fallbacks the reader
 * applies for missing keys.
 */
#pragma once
#include <string>

namespace host {

// The settings of the machine configuration file that this program keeps.
struct MachineConfig {
    std::string SystemFormat = "A";
    std::string CommonConnector = "SQLOLEDB.1";
    std::string CommonHost, CommonUser, CommonPswd, CommonDBName, CommonSvrCat;
    std::string LocalConnector = "SQLOLEDB.1";
    std::string LocalHost, LocalUser, LocalPswd, LocalDBName;
    std::string StandAloneTill = "Y";
    std::string TillConnector = "SQLOLEDB.1";
    std::string TillHost, TillUser, TillPswd, TillDBName;
    std::string TillAllowDBConnect = "N";
    std::string TillCompany, TillBranch;
    std::string TillFixIP = "N", TillScalePort, TillSignPad = "N", TillLoginWH;
    std::string TillCardDeviceType = "M", TillCardDeviceID;
    std::string DeviceActive = "N";
    std::string DeviceIni, DeviceUseCP, DeviceCP, DeviceUseIP, DeviceIPAddr, DeviceIPPort;
    std::string BDActive = "N", BDDeviceCode, BDDeviceName;
    // The reader has no key for this field, so it keeps its value through a load and then replaces
    // a blank local or common connector, but not a blank till connector.
    std::string DefaultConnector = "SQLOLEDB.1";
};

}  // namespace host

#pragma once
#include <cstdint>
#include <string>

namespace os {

// The identity of this machine and program, read once at start-up and stamped into the rows
// the server writes. On Linux the "first adapter" is the first network interface that is
// not a loopback and has a six-byte hardware address, and "drive C:" is the root file system.

// "00-1A-2B-3C-4D-5E", or "MACAddress Not Found" when there is no such interface.
std::string mid_GetMACAddress();
// The root file system's id as eight upper-case hexadecimal digits, or "" when unreadable.
std::string mid_GetVolumeSerial();
// The host name, cut to its first 20 characters ("" when it cannot be read).
std::string mid_GetComputerName();
// major.minor.release of this build, minor and release in two digits ("24.01.03").
std::string mid_GetProgramVersion();

// The formats behind the values above.
std::string macText(const unsigned char (&address)[6]);
std::string volumeSerialText(std::uint32_t serial);
std::string computerNameText(const std::string& hostName);

}  // namespace os

/*
 * Checks the machine-identity text functions twice: first with fixed inputs whose exact text is
 * known, then by the shape of what the machine running the test reports.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/os/Format.h"
#include "platform/os/MachineIdentity.h"

using namespace os;

TEST(MachineIdentity, Formats) {
    const unsigned char address[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0xfe};
    EXPECT_EQ(macText(address), "00-1A-2B-3C-4D-FE");
    EXPECT_EQ(volumeSerialText(0xA0B), "00000A0B");
    EXPECT_EQ(volumeSerialText(0xDEADBEEF), "DEADBEEF");
    EXPECT_EQ(volumeSerialText(0), "00000000");
    EXPECT_EQ(computerNameText("ABCDEFGHIJKLMNOPQRSTUVWXY"), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(computerNameText("store-01"), "store-01");
    // The ü takes two bytes in UTF-8, so the 20 characters kept are 21 bytes; a cut at 20 bytes
    // would lose the last e.
    EXPECT_EQ(computerNameText("kassen-rechner-müller-2"), "kassen-rechner-mülle") << "characters, not bytes";
}

TEST(MachineIdentity, ThisMachine) {
    std::string mac = mid_GetMACAddress();
    // The fallback text passes as well as six hex pairs, so no network adapter is required.
    EXPECT_TRUE(mac == "MACAddress Not Found" || std::regex_match(mac, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}")))
        << mac;
    std::string serial = mid_GetVolumeSerial();
    EXPECT_TRUE(std::regex_match(serial, std::regex("[0-9A-F]{8}"))) << serial;
    std::string name = mid_GetComputerName();
    EXPECT_FALSE(name.empty());
    EXPECT_LE(charLength(name), 20u);
    EXPECT_TRUE(std::regex_match(mid_GetProgramVersion(), std::regex("[0-9]+\\.[0-9]{2,}\\.[0-9]{2,}")))
        << mid_GetProgramVersion();
}

/*
 * Reads the facts that identify the host and writes them as short texts of fixed form. The
 * formatting is kept apart from the system calls, so it works on given values too. A failed
 * reading gives a text, not an exception: a fixed message for the network address, an empty string
 * for the volume and the host name.
 */
#include "platform/os/MachineIdentity.h"

#include <cstdio>

#include <ifaddrs.h>
#include <limits.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/BuildInfo.h"
#include "platform/os/Format.h"

namespace os {

std::string macText(const unsigned char (&address)[6]) {
    char buf[18];
    std::snprintf(buf, sizeof buf, "%02X-%02X-%02X-%02X-%02X-%02X", address[0], address[1], address[2], address[3],
                  address[4], address[5]);
    return buf;
}

std::string volumeSerialText(std::uint32_t serial) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%04X%04X", static_cast<unsigned>(serial >> 16),
                  static_cast<unsigned>(serial & 0xFFFFu));
    return buf;
}

std::string computerNameText(const std::string& hostName) { return leftChars(hostName, 20); }

std::string mid_GetMACAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return "MACAddress Not Found";
    std::string result = "MACAddress Not Found";
    // getifaddrs lists the link-layer entries in interface-index order, the nearest thing
    // Linux has to an adapter enumeration order.
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface may have no address at all, so the null test comes first; the family test
        // is what makes the cast to sockaddr_ll valid.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET) continue;
        if (a->ifa_flags & IFF_LOOPBACK) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
        if (link->sll_halen != 6) continue;
        unsigned char address[6];
        for (int i = 0; i < 6; ++i) address[i] = link->sll_addr[i];
        result = macText(address);
        // Leaves the loop instead of returning, so that the list is still freed.
        break;
    }
    freeifaddrs(list);
    return result;
}

std::string mid_GetVolumeSerial() {
    struct statvfs info {};
    if (statvfs("/", &info) != 0) return "";
    // Keeps the low 32 bits of the file system's id: 0x1122334455667788 gives "55667788".
    return volumeSerialText(static_cast<std::uint32_t>(info.f_fsid));
}

std::string mid_GetComputerName() {
    char name[HOST_NAME_MAX + 1] = {};
    // The last byte is held back and stays zero, so the name is terminated even if it fills the
    // rest.
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return computerNameText(name);
}

std::string mid_GetProgramVersion() {
    // The build writes the version as the suite writes its file versions (see CMakeLists.txt).
    return build::ProgramVersion;
}

}  // namespace os

#pragma once
// Bulk BEES pushes: one trigger row that sends every item or debtor of the store to the fake
// BEES server on loopback, through the real store pass, against the statements that pass ran
// (recorded once, replayed on bare SQLite). One driver; each push is a code and a fixture.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace bench {

// The child of one measured side: --run bees-push <push> <side> <folder> <n> [<base url> <CA file>],
// side "trace", "server" or "floor". Prints its figures on one line.
int runBeesPushChild(const std::vector<std::string>& args);

// Every push at its sizes, each side in a child process of its own; the fake runs here.
void measureBeesPushes(const std::filesystem::path& scratch, std::ostream& out);

}  // namespace bench

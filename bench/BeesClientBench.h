#pragma once
// Requests per second through the BEES client (TBeesAPI over libcurl) against the fake BEES
// server on loopback: one client for many requests, and a client per operation (a token and
// one call), as the handlers make them.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace bench {

// The measured child: --run bees-client <pattern> <requests> <base url> <CA file>, pattern
// "one" or "per-operation". Prints its CPU and wall seconds.
int runBeesClientChild(const std::vector<std::string>& args);

// Every pattern in a child of its own, best of 5; the fake runs in this process.
void measureBeesClient(const std::filesystem::path& scratch, std::ostream& out);

}  // namespace bench

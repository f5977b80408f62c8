/*
 * Measures how fast requests go through TBeesAPI. measureBeesClient keeps a fake BEES server
 * running and starts a child process for each run; runBeesClientChild is that child, which sends
 * its requests in the pattern it is given and prints its own CPU and wall seconds. The parent
 * keeps the best run of each row, reads the number of connections from the fake and writes the
 * table. Because the child times itself, the fake's CPU time stays out of the figures.
 */
#include "BeesClientBench.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "support/FakeBees.h"

#include "BenchSupport.h"
#include "ServerFloor.h"
#include "bees/BeesAPI.h"
#include "host/server/Server.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

constexpr long Requests = 1000;
constexpr int Runs = 5;
// Where Debian keeps the system's certificate store as one file.
const char* const SystemStore = "/etc/ssl/certs/ca-certificates.crt";

// Must run before GenerateToken, as a new client has neither the fake's address nor its
// credentials.
void settle(bees::TBeesAPI& api, const std::string& baseUrl) {
    api.BaseURL = baseUrl;
    api.ClientID = BeesClientId;
    api.ClientSecret = BeesClientSecret;
    api.Country = "ZA";
}

void check(bool ok, const bees::TBeesAPI& api) {
    if (!ok) fail("bees client: " + api.LastErrorMessage());
}

// Counts the opening marker of each PEM certificate; the closing one says END and does not match.
// A file that cannot be opened reads as empty and gives 0.
long certificatesIn(const fs::path& file) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    long n = 0;
    for (std::size_t at = text.find("BEGIN CERTIFICATE"); at != std::string::npos;
         at = text.find("BEGIN CERTIFICATE", at + 1))
        ++n;
    return n;
}

}  // namespace

int runBeesClientChild(const std::vector<std::string>& args) {
    // The first two entries are --run and the child's name, so the values start at args[2], in the
    // order measureBeesClient lists them.
    if (args.size() != 6) fail("bees-client needs a pattern, a number of requests, the fake's address and a CA file");
    const std::string& pattern = args[2];
    const long requests = std::stol(args[3]);
    const std::string& baseUrl = args[4];
    host::ServerSetup setup;
    setup.view = std::make_shared<QuietView>();
    // Every run's requests go to the same fake, which takes a trace id seen before for a request
    // sent twice: each run draws its own, from the clock.
    setup.seed = 0;
    setup.http.caFile = args[5];
    host::Server S(setup);
    // A running server set up its HTTPS library long before: the first request of a process
    // pays for that, untimed here.
    {
        bees::TBeesAPI warm(S);
        settle(warm, baseUrl);
        check(warm.GenerateToken(), warm);
    }
    const bees::Json notice =
        bees::Json::array({{{"order", {{"status", "REPLAY"}, {"orderNumber", "B-1"}}}}});
    Stopwatch watch;
    if (pattern == "one") {
        bees::TBeesAPI api(S);
        settle(api, baseUrl);
        check(api.GenerateToken(), api);
        // Starts at 1 because the token was the first request: 1000 requests are one token and 999
        // reads.
        for (long i = 1; i < requests; ++i) check(api.GetOrders(nullptr), api);
    } else if (pattern == "per-operation") {
        // Each turn sends two requests from a new client, hence the step of 2: 1000 requests take
        // 500 clients. An odd number is rounded up, so 5 would send 6. Creating the client is part
        // of the time.
        for (long i = 0; i < requests; i += 2) {
            bees::TBeesAPI api(S);
            settle(api, baseUrl);
            check(api.GenerateToken(), api);
            check(api.Relay(bees::RelayOp::UpdateOrders, notice), api);
        }
    } else {
        fail("bees-client: no pattern " + pattern);
    }
    const Timing t = Timing::of(watch);
    // CPU first, then wall: measureBeesClient passes its variables to childFigures in this order.
    std::printf("%.6f %.6f\n", t.cpu, t.wall);
    return 0;
}

void measureBeesClient(const fs::path& scratch, std::ostream& out) {
    testsupport::FakeBees::Options o;
    o.clientId = BeesClientId;
    o.clientSecret = BeesClientSecret;
    o.folder = scratch / "bees-client";
    testsupport::FakeBees fake(o);
    struct Row {
        std::string what, pattern, caFile;
    };
    std::vector<Row> rows = {
        {"one client: a token, then order reads", "one", fake.caFile()},
        {"a client per operation: a token and a notice", "per-operation", fake.caFile()},
    };
    // The store a server uses when given no CA file is this large: the fake's certificate
    // added to it shows what loading it costs.
    if (fs::exists(SystemStore)) {
        const fs::path large = scratch / "bees-client" / "system-and-fake.pem";
        {
            // The inner block closes the file, so that its whole text is written before
            // certificatesIn and the children read it.
            std::ofstream file(large);
            file << std::ifstream(SystemStore).rdbuf() << std::ifstream(fake.caFile()).rdbuf();
        }
        rows.push_back({"the same, a CA file of " + std::to_string(certificatesIn(large)) + " certificates",
                        "per-operation", large.string()});
    }

    out << "BEES client over the fake on loopback, " << Requests << " requests a run (best of " << Runs
        << ", the fake in another process)\n"
        << "how                                                     wall s   CPU s  requests/s  CPU ms/request  "
           "connections\n";
    for (const Row& row : rows) {
        std::cerr << "sending " << Requests << " requests: " << row.what << "..." << std::endl;
        Timing best;
        int connections = 0;
        for (int run = 0; run < Runs; ++run) {
            // A child that held one connection throughout, after its warm-up, would raise the
            // fake's count by 2 and be shown as 1. The number printed is the last run's, whichever
            // run was best.
            const int before = fake.connections();
            double cpu, wall;
            childFigures({"--run", "bees-client", row.pattern, std::to_string(Requests), fake.baseUrl(), row.caFile},
                         "bees client, " + row.what, cpu, wall);
            best.keepBest({cpu, wall});
            connections = fake.connections() - before - 1;  // less the untimed first request's
        }
        if (!fake.violations().empty()) fail("fake BEES: " + fake.violations().front());
        char line[240];
        // A best run of 0.5 s wall and 0.25 s CPU shows as 2000 requests/s and 0.250 ms of CPU per
        // request.
        std::snprintf(line, sizeof line, "%-54s %7.3f %7.3f %11.0f %15.3f %12d\n", row.what.c_str(), best.wall,
                      best.cpu, Requests / best.wall, 1000 * best.cpu / Requests, connections);
        out << line;
    }
    out << std::flush;
}

}  // namespace bench

// fake-bees: the test BEES server as a program of its own, for the demo and the benchmark.
//
//   fake-bees [--port N] [--folder DIR] [--client-id ID] [--client-secret SECRET]
//             [--country CODE] [--orders FILE] [--log FILE]
//
// Serves HTTPS on 127.0.0.1 (any free port unless --port), writes its self-signed
// certificate to DIR/fake-bees-cert.pem for the client's CA file, takes the pending orders
// from FILE (a JSON array of order objects), and prints "port N" and "ca FILE" once it is
// ready. SIGINT or SIGTERM stops it; it then prints what it saw that the platform would
// refuse, and exits 1 when there was any.
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/FakeBees.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }
}  // namespace

int main(int argc, char** argv) {
    testsupport::FakeBees::Options o;
    std::string ordersFile;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "fake-bees: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--port") o.port = std::stoi(value());
        else if (a == "--folder") o.folder = value();
        else if (a == "--client-id") o.clientId = value();
        else if (a == "--client-secret") o.clientSecret = value();
        else if (a == "--country") o.country = value();
        else if (a == "--orders") ordersFile = value();
        else if (a == "--log") o.logFile = value();
        else {
            std::cerr << "fake-bees: unknown option " << a << "\n";
            return 2;
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        testsupport::FakeBees fake(o);
        if (!ordersFile.empty()) {
            std::ifstream in(ordersFile);
            nlohmann::ordered_json orders = nlohmann::ordered_json::parse(in);
            for (auto& order : orders) fake.addOrder(order);
        }
        std::cout << "port " << fake.port() << "\nca " << fake.caFile() << std::endl;
        while (!stopRequested) pause();
        auto violations = fake.violations();
        for (const auto& v : violations) std::cerr << "violation: " << v << "\n";
        return violations.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "fake-bees: " << e.what() << "\n";
        return 1;
    }
}

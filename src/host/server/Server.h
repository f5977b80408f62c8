#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/config/MachineConfig.h"
#include "host/config/Parameters.h"
#include "host/copy/RangingGlobals.h"
#include "host/login/LoginContext.h"
#include "host/queue/ControllerState.h"
#include "host/queue/HandlerRegistry.h"
#include "host/queue/ServiceState.h"
#include "host/server/DataModules.h"
#include "host/server/WorkVars.h"
#include "host/window/View.h"
#include "host/writers/AuditGlobals.h"
#include "platform/db/ConnectionFactory.h"
#include "platform/db/Error.h"
#include "platform/http/HttpClient.h"
#include "platform/os/Clock.h"
#include "platform/os/Random.h"

namespace host {

// The platform seams (clock, view, random numbers, folders) a Server is built with, so that
// tests can substitute every one of them.
struct ServerSetup {
    std::shared_ptr<const os::Clock> clock;  // the system clock when null
    std::shared_ptr<View> view;              // required
    std::uint64_t seed = 0;                  // 0: seeded from the clock
    std::string programFolder;               // ends in "/"; the executable's folder when empty
    std::string driveRoot;                   // the folder that stands for "C:\"
    std::string sqlServerDriver = "FreeTDS"; // ODBC driver for SQL Server providers
    HandlerRegistration registerHandlers;    // the server's handlers; none when empty
    http::HttpOptions http;                  // CA file and time-outs of the BEES requests
    std::string statementLog;                // the embedded backend's statement log; none when empty
    std::string sqliteExtension;             // the SQLite ODBC driver's module; the program's own when empty
};

struct HostGlobals {
    std::string LastErrorText;
    std::string ErrorComment;
    std::vector<std::string> SQLBatch;
    std::vector<std::string> SQLBatch2;
    WorkVars Work;
    MachineConfig Config;

    std::string ProgramFolder;  // ends in "/"
    std::string DriveRoot;      // stands for "C:\"
    std::string MachineMAC;
    std::string VolumeSerialNo;
    std::string MachineID;
    std::string ProgramVersion = "0.0.0";

    std::string SuiteCode;
    std::string ProgramUser;
    std::string ProgramName;
};

// The globals the routines share, held by value in one object: each Server (a test makes as
// many as it needs) has its own, and nothing of one run's state outlives it.
struct Server : HostGlobals, LoginContext, ParameterStore, ControllerState, ServiceState, AuditGlobals,
                RangingGlobals {
    explicit Server(ServerSetup setup);
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    const os::Clock& clock() const { return *clock_; }
    View& view() { return *view_; }
    os::Random& random() { return random_; }
    db::ConnectOptions connectOptions() const;
    const ServerSetup& setup() const { return setup_; }
    // The HTTPS peers found this run to close a kept connection under a request.
    http::ClosingPeers& closingPeers() { return closingPeers_; }

    TcData cData;
    TgData gData;

private:
    ServerSetup setup_;
    std::shared_ptr<const os::Clock> clock_;
    std::shared_ptr<View> view_;
    os::Random random_;
    http::ClosingPeers closingPeers_;
};

}  // namespace host

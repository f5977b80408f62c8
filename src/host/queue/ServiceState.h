#pragma once
#include <functional>
#include <map>
#include <string>

namespace host {

class TfrmMAIN000;

// The main window's working fields and the service host's globals. They live on Server (not
// on the window) because the service pass reads and writes them between the window's events.
// ServiceCO and ServiceBranch (the command line's company and branch at start-up, then each
// service row's) are the controller's, in ControllerState.
struct ServiceState {
    // The command line: "CO", "CAT" or anything else; the category ("ALL" when none was
    // given); "AUTO" starts the loop at once.
    std::string sSvrFunction;
    std::string sSvrCatCode = "ALL";
    std::string sSvrAuto = "NO";

    // Set by Stop, looked at after each service row.
    bool lStopProcesses = false;
    // RunInterval0 of the service row being processed, in seconds.
    long long sInterval = 0;

    // Connection settings and service times of the service row being processed.
    std::string sVlxDBConnector, sVlxHost, sVlxDBase, sVlxUser, sVlxPswd;
    std::string sHQDBConnector, sHQHost, sHQDBase, sHQUser, sHQPswd;
    std::string sVlxStartTime, sVlxEndTime;

    // The display title, from vcMainMenu or else the version row's description.
    std::string ProgramTitle;

    // One walk over the service rows read at start-up (TcData::qryServices), run by every
    // timer tick while the timer is off. It leaves sInterval at the RunInterval0 of the last
    // row it processed and returns early when lStopProcesses is set; the tick itself
    // re-arms the timer or returns the window to idle. While it is empty a tick runs nothing
    // and re-arms with the interval it had.
    std::function<void(TfrmMAIN000&)> ServicePass;

    // The stock-balance trigger, per service row (store database, company and branch): when
    // the row last queued one, in seconds on the local clock's running scale, and the
    // unreadable interval value it last warned about. Both outlive the company logins.
    std::map<std::string, long long> STKBLDLastTime;
    std::map<std::string, std::string> STKBLDWarnedValue;
};

}  // namespace host

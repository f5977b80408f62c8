#include "host/window/MAIN000.h"

#include <climits>
#include <clocale>
#include <filesystem>
#include <utility>

#include "host/config/Config.h"
#include "host/queue/DispatchTables.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/window/Log.h"
#include "host/window/SystemError.h"
#include "host/window/WindowHelpers.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"
#include "platform/os/MachineIdentity.h"

namespace host {

namespace {

const char* const ProgramCode = "TOLMSVR";  // SvrName of this program's service rows
const char* const ConfigFileName = "MSHelp16.cnf";

// The suite writes dates "yyyy/mm/dd", times "hh:mm:ss" and numbers with "." whatever the
// machine is set to. We never change the machine's settings for that: the process itself
// uses the neutral formats, so no conversion of the C library (which the window toolkit
// switches to the user's locale) reads or writes a "," decimal or a local date.
void useProgramFormats() {
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    std::setlocale(LC_MONETARY, "C");
}

// The key of this program in vcVersions: its name up to the first ".".
std::string programKey(const std::string& name) {
    auto dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A part of a version: digits only, at least one.
bool versionPart(const std::string& part) {
    if (part.empty()) return false;
    for (char c : part)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<std::vector<std::string>> versionParts(const std::string& text) {
    const std::string t = os::trim(text);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        auto dot = t.find('.', start);
        std::string part = t.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!versionPart(part)) return std::nullopt;
        auto first = part.find_first_not_of('0');
        parts.push_back(first == std::string::npos ? "" : part.substr(first));  // "" is zero
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

// Whole numbers as digit texts without leading zeros: longer is larger, else by digits.
int compareDigits(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

// Marks the window busy for the life of the scope; a close asked for meanwhile runs when the
// outermost scope ends.
class BusyScope {
public:
    explicit BusyScope(TfrmMAIN000& form) : form_(form) { ++form_.busy_; }
    ~BusyScope() { form_.leaveBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TfrmMAIN000& form_;
};

std::optional<int> compareVersions(const std::string& a, const std::string& b) {
    auto pa = versionParts(a), pb = versionParts(b);
    if (!pa || !pb) return std::nullopt;
    const std::size_t n = std::max(pa->size(), pb->size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string x = i < pa->size() ? (*pa)[i] : "";
        const std::string y = i < pb->size() ? (*pb)[i] : "";
        if (int c = compareDigits(x, y)) return c;
    }
    return 0;
}

std::string machineConfigFolder(const Server& S) {
    namespace fs = std::filesystem;
    const fs::path root = S.DriveRoot.empty() ? fs::path("/") : fs::path(S.DriveRoot);
    std::error_code ec;
    fs::path base = root / "Program Files";
    if (fs::is_directory(root / "Program Files (x86)", ec)) base = root / "Program Files (x86)";
    return (base / "Common Files" / "Microsoft Shared" / "MSHelp16").string();
}

std::string slc_GetEXETitle(Server& S, const std::string& fileName) {
    auto dot = fileName.find('.');
    const std::string name = dot == std::string::npos ? "" : fileName.substr(0, dot);
    db::Query& q = S.cData.vcQuery1;
    std::string title;
    const ReadStatus read = readQuery(
        q, S.cData.VorlaneCommon, "SELECT * FROM vcMainMenu WITH (NOLOCK)\r\n WHERE [PgmName] = " + host::quoted(name),
        [&](db::Query& menu) {
            if (!menu.eof()) title = menu.text("DisplayName");
        });
    q.close();
    if (read) return title;
    // The report of the title names the table only, not the database's words.
    sfg_SystemError(S, "SLC-004", "SQL Error on : vcMainMenu", QueryLibraryUnit, "slc_GetEXETitle");
    return "";
}

TfrmMAIN000::TfrmMAIN000(Server& server, MainWindowView& view, std::vector<std::string> arguments)
    : S(server), W(view), arguments_(std::move(arguments)) {}

bool TfrmMAIN000::FormShow() {
    BusyScope busy(*this);
    useProgramFormats();
    sfg_InitGlobals(S);

    // A handler registered under a name no dispatch line uses serves nothing, while its rows
    // end "9" at head office as if done: a build with one must not start.
    const std::vector<std::string> unused = unusedRegistrations(S.Handlers);
    if (!unused.empty()) {
        std::string names;
        for (const auto& name : unused) names += (names.empty() ? "" : ", ") + name;
        const std::string text = "Handler registered for no dispatch line : " + names;
        svr_WriteLog(S, text, LogKind::Error, LogDir::None);
        S.view().showMessage("[MAIN000-FormShow] " + text);
        return failStartup(false);
    }

    S.SuiteCode = "VORLANE";
    S.ProgramUser = "ZODERO";
    S.ProgramName = "Pelomar";
    S.sSvrCatCode = "ALL";
    S.sSvrAuto = "NO";
    S.sSvrFunction.clear();
    S.ServiceCO.clear();
    S.ServiceBranch.clear();
    S.lStopProcesses = false;

    std::string arg[4];
    for (std::size_t i = 0; i < 4 && i < arguments_.size(); ++i) arg[i] = arguments_[i];
    if (!os::trim(arg[0]).empty()) S.sSvrFunction = arg[0];
    const std::string function = os::trim(S.sSvrFunction);
    if (function == "CO") {
        S.ServiceCO = arg[1];
        S.ServiceBranch = arg[2];
        S.sSvrAuto = arg[3];
    } else if (function == "CAT") {
        S.sSvrCatCode = arg[1];
        S.sSvrAuto = arg[2];
    }

    if (!sfg_ReadMachineConfig(S)) {
        const std::string folder = machineConfigFolder(S);
        sfg_SystemError(S, "500001",
                        std::string("Machine Configuration File NOT Found : ") + ConfigFileName + "\r\r Folder : " +
                            folder,
                        "MAIN000", "FormShow");
        return failStartup(true);
    }
    // The connection has shown its own report when it fails. The report names the database
    // only; the cause (a missing file, a refused port, an unknown provider) goes to the log and
    // to standard error, never with the password.
    if (!S.cData.ConnectDB_Common()) {
        const std::string cause = S.LastErrorText;
        svr_WriteLog(S, cause, LogKind::Error, LogDir::In);
        S.view().writeStandardError(cause);
        return failStartup(true);
    }

    svr_WriteLog(S, "Connected to Common DB", LogKind::Info, LogDir::None);
    S.ProgramTitle = slc_GetEXETitle(S, S.ProgramName);
    W.setApplicationTitle(S.ProgramTitle);
    S.ProgramVersion = os::mid_GetProgramVersion();

    bool versionOk = false;
    try {
        versionOk = Check_EXE_Version();
    } catch (const std::exception& e) {
        // Only the date of the version row can throw here (the server date was not read,
        // already reported); the check has failed all the same.
        S.LastErrorText = std::string(" : ") + e.what();
    }
    if (!versionOk) {
        sfg_SystemError(S, "999999", "Version Checking Error" + S.LastErrorText, "MAIN000", "FormShow");
        return failStartup(true);
    }

    if (!Read_Services()) return failStartup(false);

    W.setStatusPanel(1, "Interval : " + std::to_string(S.sInterval) + " Secs");
    W.setStatusPanel(2, "Version : " + S.ProgramVersion);
    // A close asked for during start-up wins over "AUTO": it runs as start-up returns.
    if (S.sSvrAuto == "AUTO" && !closeRequested_) btnStartClick();
    return true;
}

bool TfrmMAIN000::failStartup(bool resetCursor) {
    startupFailed_ = true;
    if (resetCursor) sfg_SetCursor(S, "RESET");
    Close();
    return false;
}

bool TfrmMAIN000::Read_Services() {
    std::string sql = "SELECT * FROM vcServicesIC\r\n WHERE Suite = " + host::quoted(S.SuiteCode) +
                      "\r\n AND SvrName = " + host::quoted(ProgramCode);
    std::string notFound;
    const std::string function = os::trim(S.sSvrFunction);
    if (function == "CO") {
        sql += "\r\n AND CO = " + host::quoted(S.ServiceCO) + "\r\n AND Branch = " + host::quoted(S.ServiceBranch);
        notFound = "NO Company/Branch Settings found : " + S.ServiceCO + "/" + S.ServiceBranch;
        W.setHeaderHeight(45);
        W.setCategoryPanelVisible(false);
    } else if (function == "CAT") {
        sql += "\r\n AND SvrCatCode = " + host::quoted(S.sSvrCatCode) + "\r\n ORDER BY CO, Branch";
        notFound = "NO Server Category Settings loaded for : " + S.sSvrCatCode;
        W.setCategoryPanelVisible(true);
    }
    db::Query& q = S.cData.qryServices;
    if (const ReadStatus read = readQuery(q, S.cData.VorlaneCommon, sql); !read) {
        S.view().showMessage("[MAIN000-Read_Services] SQL Error on Table: vcServicesIC :-\r" + read.message);
        return false;
    }
    if (q.eof()) {
        q.close();
        S.view().showMessage("[MAIN000-Read_Services] " + notFound);
        return false;
    }
    W.setLabel(MainLabel::lblSvrCategory, "Server Category: " + S.sSvrCatCode);
    W.setLabel(MainLabel::lblCompanyCnt, "No.of.Companies: " + std::to_string(q.recordCount()));
    return true;
}

bool TfrmMAIN000::Check_EXE_Version() {
    S.LastErrorText.clear();
    std::string systemVersion = "0.0.0";
    const std::string name = programKey(S.ProgramName);
    db::Query& q = S.cData.vcQuery1;
    if (!readQueryReported(
            S, {"900004", "SQL Error on Table: vcVersions :-\r", QueryLibraryUnit, "Check_EXE_Version"}, q,
            S.cData.VorlaneCommon,
            "SELECT Version, Description \r\n FROM vcVersions \r\n WHERE PgmName = " + host::quoted(name)))
        return false;
    if (q.eof()) {
        q.close();
        S.LastErrorText = "No VERSION Data Found for Program : " + name;
        return false;
    }
    systemVersion = q.text("Version");
    if (os::trim(S.ProgramTitle).empty()) S.ProgramTitle = q.text("Description");
    q.close();

    // Versions are compared part by part as numbers: with the dots simply removed, 24.1.10
    // ("24110") would lose to 24.01.09 ("240109") and a newer program would be refused.
    const std::optional<int> order = compareVersions(S.ProgramVersion, systemVersion);
    if (!order) {
        const std::string bad = versionParts(S.ProgramVersion) ? systemVersion : S.ProgramVersion;
        S.LastErrorText = " : Version is not a number : " + bad;
        return false;
    }
    if (*order < 0) {
        S.view().showMessage("This Program is Older than the System Version.\r\n\r\nSystem Version : " + systemVersion +
                      "\r\nThis Program : " + S.ProgramVersion);
        return false;
    }
    sfg_AddSQL(S,
               "UPDATE vcVersions SET [Version] = " + host::quoted(S.ProgramVersion) +
                   ", [LastPCName] = " + host::quoted(S.MachineID) + ", [Lastupd] = " + host::quoted(sfg_GetToday(S, 0)) +
                   " WHERE [PgmName] = " + host::quoted(name),
               "NEW");
    return S.cData.cmn_ExecSQL();
}

void TfrmMAIN000::btnStartClick() {
    svr_WriteLog(S, "Starting Server....", LogKind::Info, LogDir::Out);
    W.setButtonVisible(MainButton::btnStart, false);
    W.setButtonVisible(MainButton::btnStop, true);
    W.setButtonVisible(MainButton::btnClose, false);
    S.lStopProcesses = false;
    W.setTimerEnabled(false);
    timerInterval_ = 500;
    W.setTimerInterval(timerInterval_);
    W.setLabel(MainLabel::lblTimeStarted, "Time Started : " + sfg_GetTimeNow(S));
    S.view().processMessages();
    // A close that came in while the log line was written has stopped us already.
    if (!closed_ && !closeRequested_) W.setTimerEnabled(true);
}

void TfrmMAIN000::btnStopClick() {
    svr_WriteLog(S, "Stopping Server....", LogKind::Info, LogDir::Out);
    S.lStopProcesses = true;
    svr_WriteLog(S, "Server Stopped", LogKind::Info, LogDir::In);
}

void TfrmMAIN000::btnCloseClick() { Close(); }

void TfrmMAIN000::MainTimerTimer() {
    // The timer is off while a tick runs, so only a tick queued before that can arrive here
    // during one; it has nothing to do.
    if (closed_ || busy_ > 0) return;
    BusyScope busy(*this);
    W.setTimerEnabled(false);
    if (S.ServicePass) {
        try {
            S.ServicePass(*this);
        } catch (const std::exception& e) {
            // The pass catches its own failures; one that still escapes must not take the
            // server down, and the next tick tries again.
            svr_WriteLog(S, e.what(), LogKind::Error, LogDir::In);
        }
        if (!S.lStopProcesses) {
            // Never less than a second, however the pass ended: a pass that failed before
            // it could set the interval would otherwise run again at once, without end.
            const long long seconds = S.sInterval < 1 ? 1 : S.sInterval;
            timerInterval_ = seconds > INT_MAX / 1000 ? INT_MAX : static_cast<int>(seconds * 1000);
        }
    }
    if (S.lStopProcesses) {
        W.setButtonVisible(MainButton::btnStart, true);
        W.setButtonVisible(MainButton::btnClose, true);
        W.setButtonVisible(MainButton::btnStop, false);
        return;
    }
    W.setTimerInterval(timerInterval_);
    W.setTimerEnabled(true);
    S.view().processMessages();
}

void TfrmMAIN000::Close() {
    if (closed_) return;
    if (busy_ > 0) {
        closeRequested_ = true;
        S.lStopProcesses = true;
        return;
    }
    FormClose();
}

void TfrmMAIN000::leaveBusy() {
    if (--busy_ == 0 && closeRequested_ && !closed_) FormClose();
}

void TfrmMAIN000::FormClose() {
    W.setTimerEnabled(false);
    S.gData.Close_Query_VLX();
    S.gData.Close_Query_Remote();
    S.cData.Close_Query_Common();
    S.gData.CloseDB_VLX();
    S.gData.CloseDB_Remote();
    S.cData.CloseDB_Common();
    closed_ = true;
    W.closeWindow();
}

}  // namespace host

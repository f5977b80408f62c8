/*
 * Turns the environment and the command line into a ServerSetup and hands it to the headless
 * runner or the window, whose result becomes the exit status. parse gathers everything into
 * Options without printing or exiting; main reports errors, answers help and version, and then
 * fills the setup. An empty string in Options means "not given", which lets main or the setup
 * supply the default.
 */
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/RegisterHandlers.h"
#include "app/console/Headless.h"
#include "host/server/Server.h"
#include "platform/BuildInfo.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/StatementLog.h"

#ifdef TOLM_HAVE_GUI
#include "app/gui/WindowFrontEnd.h"
#endif

namespace {

// Printed as it stands for --help. The option names, variables and exit statuses in it are
// repeated by hand from parse and main, so a change there needs one here.
const char* const Usage =
    R"USAGE(Usage: tolmsvr [OPTION]... [CO COMPANY BRANCH [AUTO] | CAT CATEGORY [AUTO]]

Synchronisation server of the Vorlane suite: serves the trigger queues of the companies and
branches listed for it in the common database (vcServicesIC).

  CO COMPANY BRANCH [AUTO]   serve only that company and branch
  CAT CATEGORY [AUTO]        serve the rows of that server category
  (nothing)                  serve every row of this program
AUTO (exactly, in capitals) starts the server at once; otherwise the window waits for Start.

Options:
  --headless              run without a window: log lines go to standard output, messages
                          and error reports to standard error. There is nobody to press
                          Start, so the server starts at once with or without AUTO.
                          SIGINT and SIGTERM stop it after the current service row and end
                          the program with status 0.
  --drive-root DIR        the folder that stands for drive C: (environment TOLM_DRIVE_ROOT;
                          default /). The machine configuration file is looked for as
                          DIR/Program Files (x86)/Common Files/Microsoft Shared/MSHelp16/MSHelp16.cnf,
                          or under DIR/Program Files when there is no "Program Files (x86)".
  --program-folder DIR    the program folder, which receives the work folders and the SQL
                          error files (environment TOLM_PROGRAM_FOLDER; default the folder
                          of the tolmsvr executable).
  --odbc-driver NAME      the ODBC driver for SQL Server connections, as named in
                          odbcinst.ini (environment TOLM_ODBC_DRIVER; default FreeTDS).
  --http-ca-file FILE     the certificates (PEM) a BEES server must chain to (environment
                          TOLM_HTTP_CA_FILE; default the system's store)
  --http-connect-timeout SECONDS
                          seconds to wait for a BEES connection (environment
                          TOLM_HTTP_CONNECT_TIMEOUT; default 15)
  --http-timeout SECONDS  seconds a whole BEES request may take (environment
                          TOLM_HTTP_TIMEOUT; default 120)
  --help                  show this help and exit
  --version               show the program version and exit

Environment TOLM_STATEMENT_LOG: a file to which every batch the server sends to an SQLite
database is appended as it was written, before translation (docs/databases.md describes
the records); unset or empty: none.
Environment TOLM_SQLITE_EXTENSION: the module of SQLite functions the SQLite ODBC driver
loads (Provider=SQLITEODBC); unset or empty: the one built with the program.

Exit status: 0 when the server was closed or stopped, 1 when start-up failed, 2 for a
wrong command line.
)USAGE";

// A non-empty error marks the command line as refused, and main then ignores the other fields. The
// time-outs stay text here, so that empty can mean "keep the default" and the check can quote what
// was typed.
struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string driveRoot;
    std::string programFolder;
    std::string odbcDriver;
    std::string httpCaFile, httpConnectTimeout, httpTimeout;
    std::vector<std::string> arguments;
    std::string error;
};

// An unset variable and an empty one give the same result. The test is needed because getenv
// returns null for an unset one, from which a std::string must not be built.
std::string fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Accepts one to six digits and nothing else, so "-5", "1.5" and "15s" fail while "0" and "000120"
// pass. The limit of six keeps the value at 999999 or less, so the std::stol calls in main can't
// overflow or throw.
bool wholeSeconds(const std::string& text) {
    if (text.empty() || text.size() > 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The environment is read first and the options write over the same fields, so the command line
// wins, and of an option given twice the last one counts.
Options parse(int argc, char** argv) {
    Options o;
    o.driveRoot = fromEnvironment("TOLM_DRIVE_ROOT");
    o.programFolder = fromEnvironment("TOLM_PROGRAM_FOLDER");
    o.odbcDriver = fromEnvironment("TOLM_ODBC_DRIVER");
    o.httpCaFile = fromEnvironment("TOLM_HTTP_CA_FILE");
    o.httpConnectTimeout = fromEnvironment("TOLM_HTTP_CONNECT_TIMEOUT");
    o.httpTimeout = fromEnvironment("TOLM_HTTP_TIMEOUT");
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // rfind with position 0 tests just the start of the text. Words with a single dash, such
        // as "-x", are therefore kept as server arguments, as is everything after a bare "--".
        if (optionsEnded || a.rfind("--", 0) != 0) {
            o.arguments.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = a, value;
        bool hasValue = false;
        // Split at the first equals sign, so a value may contain more: "--drive-root=/a=b" gives
        // the name "--drive-root" and the value "/a=b".
        if (auto eq = a.find('='); eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            hasValue = true;
        }
        // Without an equals sign the next word is the value, whatever it looks like, and i moves
        // on so that the loop doesn't read it again. "--drive-root=" counts as a value too: it
        // empties the field, which also sets aside what the environment gave.
        auto takeValue = [&](std::string& into) {
            if (!hasValue) {
                if (i + 1 >= argc) {
                    o.error = "option " + name + " needs a value";
                    return;
                }
                value = argv[++i];
            }
            into = value;
        };
        // The flags take no value: "--headless=yes" fails this test, matches no later name and
        // ends as an unknown option.
        if (name == "--headless" && !hasValue)
            o.headless = true;
        else if (name == "--help" && !hasValue)
            o.help = true;
        else if (name == "--version" && !hasValue)
            o.version = true;
        else if (name == "--drive-root")
            takeValue(o.driveRoot);
        else if (name == "--program-folder")
            takeValue(o.programFolder);
        else if (name == "--odbc-driver")
            takeValue(o.odbcDriver);
        else if (name == "--http-ca-file")
            takeValue(o.httpCaFile);
        else if (name == "--http-connect-timeout")
            takeValue(o.httpConnectTimeout);
        else if (name == "--http-timeout")
            takeValue(o.httpTimeout);
        else
            o.error = "unknown option " + a;
        if (!o.error.empty()) break;
    }
    // Checked after the loop, so a time-out from the environment obeys the same rule as one from
    // the command line, and one that an option has replaced isn't looked at. The pairs hold
    // pointers to avoid copying the texts.
    for (auto [text, name] : {std::pair{&o.httpConnectTimeout, "connect time-out"}, std::pair{&o.httpTimeout, "time-out"}}) {
        if (!text->empty() && !wholeSeconds(*text)) o.error = "the HTTP " + std::string(name) + " must be whole seconds: " + *text;
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    // Errors come before help and version: "--help --bogus" ends with status 2 and doesn't print
    // the help.
    if (!o.error.empty()) {
        std::cerr << "tolmsvr: " << o.error << "\nTry 'tolmsvr --help' for more information.\n";
        return 2;
    }
    if (o.help) {
        std::cout << Usage;
        return 0;
    }
    if (o.version) {
        std::cout << "tolmsvr " << build::ProgramVersion << "\n";
        return 0;
    }

    // Before anything opens a database: SQLite takes its settings only then.
    db::configureSqlite();

    host::ServerSetup setup;
    setup.driveRoot = o.driveRoot.empty() ? "/" : o.driveRoot;
    setup.programFolder = o.programFolder;
    // Closes the folder with a slash: "/srv/tolm" becomes "/srv/tolm/". An empty one must stay
    // empty, or it would turn into the root folder instead of meaning "not given".
    if (!setup.programFolder.empty() && setup.programFolder.back() != '/') setup.programFolder += '/';
    // Assigned when given and otherwise left alone, so the default already in the setup stands;
    // the two time-outs below work the same way.
    if (!o.odbcDriver.empty()) setup.sqlServerDriver = o.odbcDriver;
    setup.registerHandlers = app::registerAllHandlers;
    setup.http.caFile = o.httpCaFile;
    setup.statementLog = db::statementLogFromEnvironment();
    setup.sqliteExtension = fromEnvironment("TOLM_SQLITE_EXTENSION");
    if (!o.httpConnectTimeout.empty()) setup.http.connectTimeout = std::chrono::seconds(std::stol(o.httpConnectTimeout));
    if (!o.httpTimeout.empty()) setup.http.totalTimeout = std::chrono::seconds(std::stol(o.httpTimeout));

    // Tested ahead of the window code, so --headless works the same in builds with and without a
    // window.
    if (o.headless) return console::runHeadless(setup, o.arguments);
#ifdef TOLM_HAVE_GUI
    return gui::runWindow(argv[0], setup, o.arguments);
#else
    std::cerr << "tolmsvr: this build has no window; run it with --headless\n";
    return 2;
#endif
}

/*
 * Builds and shows the system error report, taking its text from the caller or, for a number
 * starting with "&", from vcErrorMessages. The look-up hands its result back through LastErrorText
 * and ErrorComment on the server object, which the report then reads. Both are emptied once the
 * dialog has returned, so one failure's words do not turn up in the next report.
 */
#include "host/window/SystemError.h"

#include <charconv>

#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/server/Utilities.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace host {

void sfg_SystemError(Server& S, const std::string& errorNo, const std::string& message, const std::string& program,
                     const std::string& routine) {
    sfg_ClearWorkVars(S, "");
    // Copied before the look-up, which clears LastErrorText: the caller may have passed that very
    // string.
    std::string text = message;
    if (!errorNo.empty() && errorNo[0] == '&') {
        // A number that does not parse has no text to look up: the message stands.
        int number = 0;
        const char* first = errorNo.data() + 1;
        const char* last = errorNo.data() + errorNo.size();
        auto [end, ec] = std::from_chars(first, last, number);
        // The whole rest must be digits: "&12" looks up 12, while "&12a" stops at the "a" and "&"
        // has nothing to parse.
        if (ec == std::errc() && end == last && first != last && sfg_GetErrorMessage(S, number))
            text = S.LastErrorText;
    }
    SystemErrorReport report;
    report.xErrorNo = errorNo;
    report.xMessage = "\r" + text;
    report.xComment = "\r" + S.ErrorComment;
    report.xRoutine = routine;
    report.xPrgName = program;
    report.xVersion = S.ProgramVersion;
    report.showSuggestions = !os::trim(S.ErrorComment).empty();
    S.view().showSystemError(report);
    S.LastErrorText.clear();
    S.ErrorComment.clear();
    S.view().processMessages();
}

void sfg_SystemErrorTold(Server& S) {
    sfg_ClearWorkVars(S, "");
    S.LastErrorText.clear();
    S.ErrorComment.clear();
}

bool sfg_GetErrorMessage(Server& S, int errorNo) {
    S.LastErrorText.clear();
    S.ErrorComment.clear();
    bool found = false;
    const ReadStatus read = readQueryReported(
        S, tableReadReport("vcErrorMessages", ""), S.cData.vcQuery1, S.cData.VorlaneCommon,
        "SELECT [ErrorNo], [Message], [Comment] \r\n FROM vcErrorMessages WITH (NOLOCK) \r\n WHERE [Suite] = " +
            quoted(S.SuiteCode) + "\r\n AND [ErrorNo] = " + quoted(std::to_string(errorNo)),
        [&](db::Query& text) {
            found = !text.eof();
            if (!found) return;
            S.LastErrorText = text.text("Message");
            S.ErrorComment = text.text("Comment");
        });
    // False for a failed read and for a missing row alike; the caller then keeps its own message.
    return read && found;
}

}  // namespace host

#include "bees/BeesPush.h"

#include "host/Server.h"
#include "platform/os/Format.h"

namespace bees {

BeesUnit::BeesUnit(host::Server& server) : S(server), T(server.LocalTrigger) {}

bool BeesUnit::runPaths(std::initializer_list<Path> paths) {
    const std::string type = os::upper(T.TxTp);
    bool ok = true;
    for (const Path& p : paths)
        if (type == p.code && !p.run()) ok = false;
    if (ok) T.Status = "9";
    return ok;
}

bool BeesUnit::send(const SendStep& step, const Json& payload) {
    TBeesAPI api(S);
    applyCompanySettings(S, api);
    if (!api.GenerateToken()) return fail(step.tokenFailure + api.LastErrorMessage());
    if (!api.Relay(step.operation, payload)) return fail(step.operationFailure + api.LastErrorMessage());
    T.ReturnMsg = "Trace #Id:" + api.TraceId();
    T.APIRequest = jsonText(payload);
    T.APIResponse = api.LastResponse();
    return true;
}

bool BeesUnit::readRows(db::Query& query, const std::string& sql, const std::string& notFound,
                        const std::string& readError) {
    try {
        query.close();
        query.open(S.gData.Vorlane.get(), sql);
    } catch (const std::exception& e) {
        return fail(readError + e.what());
    }
    if (!notFound.empty() && query.eof()) return fail(notFound);
    return true;
}

bool BeesUnit::fail(const std::string& text, int dir) {
    T.ReturnMsg = text;
    host::svr_WriteLog(S, text, host::LogError, dir);
    return false;
}

}  // namespace bees

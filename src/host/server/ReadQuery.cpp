#include "host/server/ReadQuery.h"

#include <exception>
#include <utility>

#include "host/server/DataModules.h"
#include "host/window/SystemError.h"

namespace host {

namespace {

template <typename Open>
ReadStatus read(db::Query& q, const TakeRows& take, const Open& open) {
    try {
        open();
        if (take) take(q);
        return {};
    } catch (const std::exception& e) {
        q.close();
        return {false, e.what(), std::current_exception()};
    }
}

ReadStatus reported(Server& S, const ReadReport& report, ReadStatus status) {
    if (!status) sfg_SystemError(S, report.errorNo, report.text + status.message, report.program, report.routine);
    return status;
}

}  // namespace

ReadStatus readQuery(db::Query& q, DbLink& database, const std::string& sql, const TakeRows& take) {
    return read(q, take, [&] { q.open(database.get(), sql); });
}

ReadStatus readQuery(db::Query& q, db::Connection& database, const std::string& sql, const TakeRows& take) {
    return read(q, take, [&] { q.open(database, sql); });
}

ReadReport tableReadReport(const std::string& table, const std::string& routine, const std::string& program) {
    return {"999999", "SQL Error on Table: " + table + " :-\r", program.empty() ? QueryLibraryUnit : program, routine};
}

ReadStatus readQueryReported(Server& S, const ReadReport& report, db::Query& q, DbLink& database,
                             const std::string& sql, const TakeRows& take) {
    // A connection a call has found gone fails every read after it the same way until it is
    // made anew: the first report told of it, and one more for each read (a login reads the
    // common database several times) would stack modal reports in the window.
    const bool toldAlready = database.foundGone();
    ReadStatus status = readQuery(q, database, sql, take);
    if (status || !toldAlready) return reported(S, report, std::move(status));
    sfg_SystemErrorTold(S);
    return status;
}

}  // namespace host

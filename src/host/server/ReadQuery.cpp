/*
 * Runs a query and turns a std::exception thrown while opening it or taking its rows into a
 * ReadStatus. Both readQuery overloads hand their open step, as a lambda, to one shared routine.
 * readQueryReported adds the system error report on top, after asking the link whether the failure
 * is still news.
 */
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
        // The rows may be open already when it was take that threw, so they are dropped here.
        q.close();
        return {false, e.what(), std::current_exception()};
    }
}

// Whether the link reports the failure the read caught (see DbLink::reportFailure).
bool toBeReported(DbLink& database, const ReadStatus& failed) {
    // reportFailure needs the exception itself, so the kept one is thrown again just to be caught;
    // rethrow never returns.
    try {
        failed.rethrow();
    } catch (const std::exception& e) {
        return database.reportFailure(e);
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
    ReadStatus status = readQuery(q, database, sql, take);
    // A good read stops at the first test, so the link is asked about failures only.
    if (status || toBeReported(database, status)) return reported(S, report, std::move(status));
    sfg_SystemErrorTold(S);  // a repeat of a loss reported already
    return status;
}

}  // namespace host

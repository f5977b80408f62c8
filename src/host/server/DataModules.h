#pragma once
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionFactory.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

namespace host {

struct Server;

struct DbLink;

// What every caller of a link talks to: each call goes on to the live connection, and a failure
// that says the database, not the command, failed (db::Error::unavailable()) is kept by the link
// on its way to the caller. So whatever a handler makes of such a failure (a read it turns into
// its own message, a batch the executor reports, a procedure call, a page of a paged read), the
// dispatcher still learns that the row failed for no fault of its own, from one place.
class WatchedConnection final : public db::Connection {
public:
    explicit WatchedConnection(DbLink& link) : link_(link) {}

    bool connected() const override;
    void close() override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    std::int64_t execute(const std::string& batch) override;
    std::int64_t executeLines(const std::vector<std::string>& lines) override;
    std::int64_t execute(const std::string& sql, const std::vector<db::Parameter>& params) override;
    db::ResultSet query(const std::string& sql) override;
    std::string describe() const override;

private:
    // The live connection; a caller that kept this object past the link's close meets "Connection
    // is closed" like any other caller, never a connection that is gone.
    db::Connection& live() const;
    template <typename Call>
    auto watched(Call call) const;

    DbLink& link_;
};

// One of the server's database connections: it exists for the whole run and is opened and
// closed by its data module (an empty holder is a closed connection).
struct DbLink {
    DbLink() = default;
    DbLink(const DbLink&) = delete;
    DbLink& operator=(const DbLink&) = delete;

    std::unique_ptr<db::Connection> live;
    std::string ConnectionString;
    db::ConnectOptions Options;  // what it was opened with, for a second connection to the same database
    bool connected() const { return live && live->connected(); }
    // The connection, watched (see WatchedConnection); throws db::Error when closed.
    db::Connection& get();
    void close();
    // Ends whatever transaction a failed write left. When even the rollback fails the connection
    // is closed and counts as lost: no later statement is ever sent on it to commit the
    // transaction. The close is best effort: a driver may refuse to disconnect a connection still
    // alive in a transaction, and then the handle is dropped with its transaction (and its locks)
    // held until the database ends the session or the process ends. Returns the rollback's own
    // message, if any.
    std::string abandonTransaction();

    // The last failure of a call on this link that said the database was out of reach or busy,
    // since forgetFailures(); a closed link asked for its connection counts as one.
    const std::optional<db::Error>& lastUnavailable() const { return unavailable_; }
    void forgetFailures() { unavailable_.reset(); }

    // Whether the last transaction begun on this link (a batch, a guarded update) had its commit
    // sent. A failed one that had not left nothing in the database: it was rolled back, or
    // discarded with its connection. One that had may have been carried out, its answer lost.
    bool commitSent() const { return commitSent_; }

    // Closed, or found gone by a call since it was opened (busy is not gone): only a new
    // connection serves again. Unlike lastUnavailable(), a call passed over leaves this as it is.
    bool needsConnecting() const { return !connected() || lost_; }
    // Whether `failure`, just met on it, is to be reported: every failure is, but the loss of the
    // connection only once until it is made anew. The calls after a loss fail the same way (a login
    // reads the common database several times), and a report each would stack modal reports; a
    // different fault met after it (a refused statement, a failure of the caller's own) is news.
    bool reportFailure(const std::exception& failure);

private:
    friend class WatchedConnection;
    friend class PassedOver;
    void noteFailure(const db::Error& e);

    std::optional<db::Error> unavailable_;
    bool lost_ = false;
    bool commitSent_ = false;
    bool lossReported_ = false;
    WatchedConnection watched_{*this};
};

// A call whose failure its caller goes past by design (a mark that may fail while the work goes
// on, the tills' rows of an item that is written) must not decide the row's verdict: what the
// link keeps of a failure inside this scope is put back as it was when the scope ends. The call's
// report and error file stand, and a connection it found gone is still made again.
class PassedOver {
public:
    explicit PassedOver(DbLink& link) : link_(link), kept_(link.unavailable_) {}
    ~PassedOver() { link_.unavailable_ = std::move(kept_); }
    PassedOver(const PassedOver&) = delete;
    PassedOver& operator=(const PassedOver&) = delete;

private:
    DbLink& link_;
    std::optional<db::Error> kept_;
};

// The common data module (DataCMN): the common database and its queries.
struct TcData {
    explicit TcData(Server& server) : S(server) {}
    Server& S;
    DbLink VorlaneCommon;
    db::Query vcQuery1, vcQuery2, vcQuery3, vcLoadQuery1, qryServices;

    bool ConnectDB_Common();
    void Close_Query_Common();
    void CloseDB_Common();
    bool cmn_ExecSQL();
};

// The store and head-office data module (DataVLX).
struct TgData {
    explicit TgData(Server& server) : S(server) {}
    Server& S;
    DbLink Vorlane;   // the store database of the service row being processed
    DbLink RemoteDB;  // the head-office database of that row
    db::Query vLoadQuery1, vLoadQuery2, vQuery1, vQuery2, vQuery3, vQuery4, vQuery5, vQuery6, vQuery7,
        vQuery8, vQuery9, vQuery10, vQuery11, vQuery12, vQuery13, vQuery14, vQuery15, vMstQuery1,
        vMstQuery2, vQryTrig, vDebMstQuery, vDebBalQuery, vqrySerials, qryBulk, qryPreAudit,
        qryPostAudit, qryPostGL, qryCO, qryBranch;
    db::Query remLoadQuery1, remQryTrig, remQuery1, remQuery2, remQuery3, remQuery4, remQuery5, remQuery6,
        remQuery7, remQuery8, remQuery9, remQuery10, remQuery11, remQuery12, remQueryImages;

    bool ConnectDB_VLX(const std::string& xDBConnector, const std::string& xHost, const std::string& xDBase,
                       const std::string& xUser, const std::string& xPswd);
    bool ConnectDB_Remote(const std::string& xDBConnector, const std::string& xHost, const std::string& xDBase,
                          const std::string& xUser, const std::string& xPswd);
    void Close_Query_VLX();
    void Close_Query_Remote();
    void CloseDB_VLX();
    void CloseDB_Remote();
    // Runs SQLBatch (xMemoNo 1) or SQLBatch2 (any other value) as one command in one
    // transaction on the store (vlx) or head-office (rem) connection.
    bool vlx_ExecSQL(int xMemoNo);
    bool rem_ExecSQL(int xMemoNo);
};

// The connection a batch runs on.
enum class BatchTarget { Store, HeadOffice };

// One transaction over several commands on the store or head-office connection: a transfer too
// large for one command (the driver would hold the whole text at once) that must still commit
// or fail as a whole. Each run() sends one batch as one command inside the transaction. Any
// failure (begin, a command, commit, or one the caller reports with fail()) takes the
// executors' one failure path once: rollback, the failed batch in the connection's error
// file, the system error report, the database's message in LastErrorText; after it the
// transaction is gone and every call returns false.
//
// Trap: a transaction stays open between the calls, so the caller must not run vlx_ExecSQL
// or rem_ExecSQL on the same connection in between. An object destroyed while its
// transaction is open (an exception between the calls) rolls it back without a report.
class BatchTransaction {
public:
    BatchTransaction(Server& S, BatchTarget target);
    ~BatchTransaction();
    BatchTransaction(const BatchTransaction&) = delete;
    BatchTransaction& operator=(const BatchTransaction&) = delete;

    bool begin();
    // Runs and empties the batch; an empty batch succeeds without touching the database.
    bool run(std::vector<std::string>& batch);
    bool commit();
    // A failure from outside the database (a source read that broke off): the same path, with
    // the statements that were about to go as the batch kept for the operator.
    void fail(std::vector<std::string>& pending, const std::string& failure);
    // A statement the caller ran on the connection itself inside the transaction failed: the
    // same path (its kind the link has kept already).
    void fail(std::vector<std::string>& pending, const std::exception& failure);
    bool open() const { return open_; }

private:
    Server& S;
    BatchTarget target_;
    bool open_ = false;
    bool failed_ = false;
    std::string last_;  // the last command sent, kept for a commit that fails
};

}  // namespace host

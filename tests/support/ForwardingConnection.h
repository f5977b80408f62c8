#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"

namespace testsupport {

// A real connection taken over whole, every call passed on to it: a fault fixture overrides only
// the call whose failure the real database cannot be made to give (a rollback that fails, the
// answer to a commit lost after the database carried it out).
class ForwardingConnection : public db::Connection {
public:
    explicit ForwardingConnection(std::unique_ptr<db::Connection> real) : real_(std::move(real)) {}
    bool connected() const override { return real_->connected(); }
    void close() override { real_->close(); }
    void begin() override { real_->begin(); }
    void commit() override { real_->commit(); }
    void rollback() override { real_->rollback(); }
    bool inTransaction() const override { return real_->inTransaction(); }
    std::int64_t execute(const std::string& batch) override { return real_->execute(batch); }
    std::int64_t executeLines(const std::vector<std::string>& lines) override { return real_->executeLines(lines); }
    std::int64_t execute(const std::string& sql, const std::vector<db::Parameter>& params) override {
        return real_->execute(sql, params);
    }
    db::ResultSet query(const std::string& sql) override { return real_->query(sql); }
    std::string describe() const override { return real_->describe(); }

private:
    std::unique_ptr<db::Connection> real_;
};

}  // namespace testsupport

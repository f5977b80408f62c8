#pragma once
// The loyalty fan-out: after an upload reaches head office, one trigger row per other active
// loyalty store tells that store's server to fetch it. The rows are statements for the
// caller's own head-office batch, so that head office receives the data and the news of it
// in one transaction or not at all.
#include <string>
#include <vector>

namespace host {
struct Server;
}

namespace loyalty {

struct LoyaltyStore {
    std::string CO, Branch;
};

// The active stores ("A") of the store database's list, in company and branch order. A read
// that fails leaves "SQL Error on Table: POSVIPStores :-", a carriage return and the
// database's message in `failure`; false. The caller reports it.
bool readActiveStores(host::Server& S, std::vector<LoyaltyStore>& stores, std::string& failure);

// What each store is told, read from the current store trigger.
enum class FanOut {
    Member,        // "VIPVMX": the member in Account
    PointsRedeem,  // "VIPVRX": the redemption in Account and DocNo
    Document,      // "VIPVDD": the document of the trigger's company, branch, SubAccount and DocNo
};
const char* fanOutCode(FanOut form);

// One INSERT per store but the trigger's own company and branch. Member and redemption rows
// are checked as every trigger row is (a store without company or branch gets none); the
// document row carries the originating company and branch and needs no such check.
std::vector<std::string> fanOutRows(host::Server& S, FanOut form, const std::vector<LoyaltyStore>& stores);

// "[" TxTp "] - Failed to write VIPVMX triggers: " and the database's message.
std::string fanOutFailure(host::Server& S, FanOut form);

}  // namespace loyalty

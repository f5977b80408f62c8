#pragma once
#include <string>
#include <utility>
#include <vector>

#include "bees/BeesJson.h"
#include "platform/http/HttpClient.h"

namespace host {
struct Server;
}

namespace bees {

// The operations of the data-ingestion relay. Each sends one payload inside an envelope
// naming the entity and its version.
enum class RelayOp {
    DeleteAccounts, CreateAccount, DeleteCategories, UpdateCategories, CreateCategories, DeleteCharges,
    CreateGroupCharges, DeleteCombos, CreateCombos, DeleteCombosAccounts, UpdateCombosAccounts,
    CreateCombosAccounts, CreateCombosConsumption, CreateCredits, DeleteDeals, CreateDeals, DeleteDeliveryWindows,
    CreateDeliveryWindows, CreateEnforcements, DeleteFiles, CreateFiles, DeleteInventory, CreateInventory,
    CreateInvoices, UpdateInvoices, DeleteItems, CreateItems, DeletePrice, CreatePrice, CreateRedemption,
    UpdateOrders, CreateOrders, DeleteOrders, DeleteProdAssortIncl, CreateProdAssortIncl,
    DeleteProdAssortUnavailable, CreateProdAssortUnavailable, DeletePromotions, CreatePromotions,
    DeletePromotionAccounts, CreatePromotionAccounts,
};

enum class PayloadKind { Object, Array };

// One line of the relay table. The versions in a few trace prefixes differ from the
// envelope's, and two PATCH operations carry "post" prefixes: BEES keys its traces on these
// texts as they are.
struct RelayOperation {
    RelayOp op;
    const char* name;
    const char* entity;
    const char* version;
    const char* verb;
    const char* tracePrefix;
    PayloadKind payload;  // the kind of JSON value the entity takes
};

const std::vector<RelayOperation>& relayOperations();
const RelayOperation& relayOperation(RelayOp op);

using QueryParams = std::vector<std::pair<std::string, std::string>>;

// The BEES web API client: one instance per operation a handler sends (a token, then the
// call), whose requests share one connection kept while the instance lives; nothing passes
// between instances but the Server's record of peers that close a kept connection under a
// request (http::ClosingPeers). It never logs; the caller records the outcome. Every failure
// ends as false with LastErrorMessage; nothing is thrown.
class TBeesAPI {
public:
    explicit TBeesAPI(host::Server& S);

    // POST of the client credentials to the token endpoint; the token goes to BearerToken.
    bool GenerateToken();
    // One relay operation with the payload (serialised, then wrapped in the envelope).
    bool Relay(RelayOp op, const Json& payload);
    // Pending orders; the request address is written into the store trigger's APIRequest
    // before the request is sent. No params: no "?"; an empty list: a bare "?".
    bool GetOrders(const QueryParams* xQueryParams);

    // Settings.
    std::string BaseURL, ClientID, ClientSecret, Country, xBeesOrigin, BearerToken;
    // Outcome of the last operation.
    const std::string& TraceId() const { return zTraceId; }
    const std::string& LastResponse() const { return zLastResponse; }
    const std::string& LastErrorMessage() const { return zLastErrorMessage; }
    // The payload's text as the last relay operation sent it inside its envelope.
    const std::string& LastPayload() const { return zLastPayload; }

    // 32 lower-case hexadecimal digits, the 13th "4", the 17th one of 8, 9, a, b.
    std::string NewTraceId();

private:
    // False, with LastErrorMessage, when the base address is not https: the request that
    // would carry the secret or the token is never made.
    bool SecureBase();
    void PrepareRequest(const std::string& xTraceId, const std::string& xFlag);
    http::HttpRequest request(const std::string& method, const std::string& url, std::string body) const;

    host::Server& S;
    http::HttpClient zHTTPClient;
    http::Headers zHeaders;
    std::string zTraceId, zLastResponse, zLastErrorMessage, zLastPayload;
};

// A fresh trace id from the Server's random source: 32 lower-case hexadecimal digits, the
// 13th "4", the 17th one of 8, 9, a, b. Also the id of anything else BEES wants in that form.
std::string newTraceId(host::Server& S);

// The settings of a client from the logged-in company's SYS parameters 199 to 202.
void applyCompanySettings(host::Server& S, TBeesAPI& api);

}  // namespace bees

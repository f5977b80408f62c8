/*
 * Speaks to the BEES web service: it fetches a bearer token, sends payloads through one relay
 * address and asks for pending orders. applyCompanySettings fills a client's address and
 * credentials, GenerateToken stores the token, and Relay and GetOrders then send it in their
 * headers, so the calls belong in that order. Each of the three requests first passes SecureBase,
 * then has PrepareRequest build the shared header list that request attaches. A table gives each
 * relay operation its entity, version, verb and trace prefix, so Relay needs no code of its own
 * for any of them.
 */
#include "bees/BeesAPI.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "host/server/Server.h"
#include "platform/os/Format.h"

namespace bees {

namespace {

// The paths are joined to BaseURL as it stands and begin with a slash, so a BaseURL that ends in
// one would give a double slash.
const char* const TokenPath = "/api/auth/token";
const char* const RelayPath = "/api/v1/data-ingestion-relay-service/v1";
const char* const OrdersPath = "/api/v1/order-service/v3/orders";

// The head brings its own separator: "HTTP Error: ", 404 and "Not Found" give "HTTP Error: 404 -
// Not Found".
std::string statusMessage(const char* head, int status, const std::string& text) {
    return head + std::to_string(status) + " - " + text;
}

// The client secret and the bearer token travel in every exchange: an address that is not
// https (a typing slip, a test server left in the parameters) would send them in the clear.
const char* const InsecureBaseUrl =
    "BEES base address refused: it must begin with https:// (SYS parameter 199); nothing was sent";

// A parameter without a value, or one the login could not read, leaves the address empty:
// the operator must be sent to the parameter, not to its scheme.
const char* const MissingBaseUrl =
    "BEES base address missing: SYS parameter 199 is empty or could not be read; nothing was sent";

// The scheme may be in capitals or small letters, but it must be the first eight characters: a
// leading blank makes the address fail.
bool isHttps(const std::string& url) {
    return url.size() >= 8 && os::upper(url.substr(0, 8)) == "HTTPS://";
}

// DELETE accepts exactly 200, 202 and 204, so a 201 counts as a failure there, while the other
// verbs take the whole range from 200 to 206.
bool relaySucceeded(const std::string& verb, int status) {
    if (verb == "DELETE") return status == 200 || status == 202 || status == 204;
    return status >= 200 && status <= 206;
}

}  // namespace

// Built on the first call and kept until the program ends, so references to its lines stay valid.
// The verb column does double duty: it is the HTTP method and also picks the success rule in
// relaySucceeded. Relay doesn't compare a payload with the kind given in the last column; sending
// the right kind is up to the caller.
const std::vector<RelayOperation>& relayOperations() {
    using K = PayloadKind;
    using O = RelayOp;
    static const std::vector<RelayOperation> table = {
        {O::DeleteAccounts, "DeleteAccounts", "ACCOUNTS", "v1", "DELETE", "accounts-delete-v2-", K::Object},
        {O::CreateAccount, "CreateAccount", "ACCOUNTS", "v2", "POST", "accounts-post-v2-", K::Array},
        {O::DeleteCategories, "DeleteCategories", "CATEGORIES", "v2", "DELETE", "categories-delete-v2-", K::Object},
        {O::UpdateCategories, "UpdateCategories", "CATEGORIES", "v2", "PATCH", "categories-patch-v2-", K::Array},
        {O::CreateCategories, "CreateCategories", "CATEGORIES", "v2", "PUT", "categories-put-v2-", K::Object},
        {O::DeleteCharges, "DeleteCharges", "CHARGES", "v2", "DELETE", "charges-delete-v2-", K::Object},
        {O::CreateGroupCharges, "CreateGroupCharges", "CHARGES", "v2", "PUT", "charges-put-v2-", K::Object},
        {O::DeleteCombos, "DeleteCombos", "COMBOS", "v3", "DELETE", "combos-delete-v3-", K::Object},
        {O::CreateCombos, "CreateCombos", "COMBOS", "v3", "PATCH", "combos-patch-v3-", K::Array},
        {O::DeleteCombosAccounts, "DeleteCombosAccounts", "COMBOS_ACCOUNTS", "v3", "DELETE",
         "combo-accounts-delete-v3-", K::Array},
        {O::UpdateCombosAccounts, "UpdateCombosAccounts", "COMBOS_ACCOUNTS", "v3", "PATCH",
         "combo-accounts-patch-v3-", K::Array},
        {O::CreateCombosAccounts, "CreateCombosAccounts", "COMBOS_ACCOUNTS", "v3", "POST", "combo-accounts-post-v3-",
         K::Object},
        {O::CreateCombosConsumption, "CreateCombosConsumption", "COMBOS_CONSUMPTION", "v3", "PUT",
         "combo-consumption-put-v3-", K::Array},
        {O::CreateCredits, "CreateCredits", "CREDITS", "v1", "POST", "credits-post-v1-", K::Array},
        {O::DeleteDeals, "DeleteDeals", "DEALS", "v3", "DELETE", "deals-delete-v3-", K::Object},
        {O::CreateDeals, "CreateDeals", "DEALS", "v3", "PUT", "deals-put-v3-", K::Object},
        {O::DeleteDeliveryWindows, "DeleteDeliveryWindows", "DELIVERY_WINDOWS", "v2", "DELETE",
         "delivery-windows-delete-v2-", K::Array},
        {O::CreateDeliveryWindows, "CreateDeliveryWindows", "DELIVERY_WINDOWS", "v2", "POST",
         "delivery-windows-post-v2-", K::Array},
        {O::CreateEnforcements, "CreateEnforcements", "ENFORCEMENTS", "v2", "POST", "enforcements-post-v2-", K::Object},
        {O::DeleteFiles, "DeleteFiles", "FILES", "v1", "DELETE", "files-delete-v1-", K::Object},
        {O::CreateFiles, "CreateFiles", "FILES", "v1", "PATCH", "files-post-v1-", K::Array},
        {O::DeleteInventory, "DeleteInventory", "INVENTORY", "v3", "DELETE", "inventory-delete-v3-", K::Object},
        {O::CreateInventory, "CreateInventory", "INVENTORY", "v3", "POST", "inventory-post-v3-", K::Object},
        {O::CreateInvoices, "CreateInvoices", "INVOICES", "v3", "POST", "invoices-post-v3-", K::Array},
        {O::UpdateInvoices, "UpdateInvoices", "INVOICES", "v3", "PATCH", "invoices-patch-v3-", K::Array},
        {O::DeleteItems, "DeleteItems", "ITEMS", "v2", "DELETE", "items-delete-v2-", K::Object},
        {O::CreateItems, "CreateItems", "ITEMS", "v2", "PUT", "items-put-v2-", K::Array},
        {O::DeletePrice, "DeletePrice", "PRICES", "v3", "DELETE", "prices-delete-v3-", K::Object},
        {O::CreatePrice, "CreatePrice", "PRICES", "v3", "PUT", "prices-put-v3-", K::Object},
        {O::CreateRedemption, "CreateRedemption", "LOYALTY_BUSINESS_REDEMPTION", "v1", "POST", "redemption-post-v1-",
         K::Array},
        {O::UpdateOrders, "UpdateOrders", "ORDERS", "v3", "PATCH", "orders-patch-v3-", K::Array},
        {O::CreateOrders, "CreateOrders", "ORDERS", "v3", "POST", "orders-post-v3-", K::Array},
        {O::DeleteOrders, "DeleteOrders", "ORDERS", "v3", "DELETE", "orders-delete-v3-", K::Array},
        {O::DeleteProdAssortIncl, "DeleteProdAssortIncl", "PRODUCT_ASSORTMENT_INCLUSION", "v3", "DELETE",
         "prod-assort-incl-delete-v3-", K::Object},
        {O::CreateProdAssortIncl, "CreateProdAssortIncl", "PRODUCT_ASSORTMENT_INCLUSION", "v3", "POST",
         "prod-assort-incl-post-v3-", K::Object},
        {O::DeleteProdAssortUnavailable, "DeleteProdAssortUnavailable", "PRODUCT_ASSORTMENT_UNAVAILABLE", "v3",
         "DELETE", "prod-assort-unav-delete-v3-", K::Object},
        {O::CreateProdAssortUnavailable, "CreateProdAssortUnavailable", "PRODUCT_ASSORTMENT_UNAVAILABLE", "v3",
         "POST", "prod-assort-unav-post-v3-", K::Object},
        {O::DeletePromotions, "DeletePromotions", "PROMOTIONS", "v3", "DELETE", "promotion-delete-v3-", K::Object},
        {O::CreatePromotions, "CreatePromotions", "PROMOTIONS", "v3", "POST", "promotions-post-v1-", K::Array},
        {O::DeletePromotionAccounts, "DeletePromotionAccounts", "PROMOTIONS_ACCOUNTS", "v2", "DELETE",
         "promotions-accounts-delete-v2-", K::Object},
        {O::CreatePromotionAccounts, "CreatePromotionAccounts", "PROMOTIONS_ACCOUNTS", "v2", "PATCH",
         "promotions-accounts-post-v2-", K::Array},
    };
    return table;
}

// A plain search, cheap beside the request that follows. An operation added to RelayOp needs its
// line in the table as well: without one this throws, there being no sensible default to send.
const RelayOperation& relayOperation(RelayOp op) {
    for (const RelayOperation& r : relayOperations())
        if (r.op == op) return r;
    throw std::logic_error("relay operation without a table line");
}

TBeesAPI::TBeesAPI(host::Server& server) : S(server), zHTTPClient(server.setup().http, server.closingPeers()) {}

// The pattern is that of a version 4 UUID without its hyphens: twelve digits, the fixed 4, three
// digits, the y place and fifteen more, 32 in total.
std::string newTraceId(host::Server& S) { return os::randomHex(S.random(), "xxxxxxxxxxxx4xxxyxxxxxxxxxxxxxxx"); }

std::string TBeesAPI::NewTraceId() { return newTraceId(S); }

// Flag "N" is for the token request, which sends a form and has no token yet; any other value
// gives JSON headers with the bearer token. The list is reused between requests, so it is cleared
// first: otherwise headers would pile up and an old Authorization could travel with the next token
// request. BearerToken and Country are read at this moment, so they must be set before.
void TBeesAPI::PrepareRequest(const std::string& xTraceId, const std::string& xFlag) {
    zHeaders.clear();
    if (xFlag == "N") {
        zHeaders.emplace_back("Accept", "*/*");
        zHeaders.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    } else {
        zHeaders.emplace_back("Accept", "application/json");
        zHeaders.emplace_back("Content-Type", "application/json");
        zHeaders.emplace_back("Authorization", "Bearer " + BearerToken);
    }
    zHeaders.emplace_back("Country", Country);
    zHeaders.emplace_back("RequestTraceId", xTraceId);
    // Left out altogether when no origin is set, rather than sent with an empty value.
    if (!xBeesOrigin.empty()) zHeaders.emplace_back("x-bees-origin", xBeesOrigin);
}

// Takes the headers as PrepareRequest last left them, so that call must come first. The body is
// moved, which spares a copy of a large payload.
http::HttpRequest TBeesAPI::request(const std::string& method, const std::string& url, std::string body) const {
    return http::HttpRequest{method, url, zHeaders, std::move(body)};
}

// Tells two faults apart for the operator: an address that is empty or blank is reported as
// missing, and one with text but another scheme as refused. On success it leaves the error message
// untouched.
bool TBeesAPI::SecureBase() {
    if (isHttps(BaseURL)) return true;
    zLastErrorMessage = os::trim(BaseURL).empty() ? MissingBaseUrl : InsecureBaseUrl;
    return false;
}

// The return value is what tells success: an earlier error message isn't cleared here, and after a
// failure BearerToken keeps whatever it held. The trace id made for this request goes into its
// header alone and doesn't replace TraceId.
bool TBeesAPI::GenerateToken() {
    if (!SecureBase()) return false;
    PrepareRequest("token-" + NewTraceId(), "N");
    std::string body = http::HttpClient::formBody({{"client_id", ClientID}, {"client_secret", ClientSecret}});
    try {
        http::HttpResponse reply = zHTTPClient.send(request("POST", BaseURL + TokenPath, std::move(body)));
        // With false as the last argument the parser doesn't throw on bad text but returns a
        // discarded value, so a reply such as an HTML error page is reported with its HTTP status.
        Json parsed = Json::parse(reply.body, nullptr, false);
        if (parsed.is_discarded()) {
            zLastErrorMessage = statusMessage("Error generating bearer token: ", reply.status, reply.statusText);
            return false;
        }
        // Valid JSON may still be a list or a bare number, which can't hold a named token; it gets
        // its own message.
        if (!parsed.is_object()) {
            zLastErrorMessage = "Error generating bearer token: Invalid JSON response";
            return false;
        }
        auto token = parsed.find("access_token");
        // The token's presence decides, not the status: a JSON object without one, returned with
        // 401 Unauthorized, gives "HTTP Error generating bearer token: 401 - Unauthorized".
        if (token == parsed.end()) {
            zLastErrorMessage = statusMessage("HTTP Error generating bearer token: ", reply.status, reply.statusText);
            return false;
        }
        // A token that isn't a JSON string is taken as its JSON text, since get<std::string> would
        // throw on it.
        BearerToken = token->is_string() ? token->get<std::string>() : jsonText(*token);
        return true;
    } catch (const http::HttpError& e) {
        zLastErrorMessage = statusMessage("HTTP Error generating bearer token: ", e.status, e.statusText);
    } catch (const std::exception& e) {
        // Status 0 shows that the failure came without an HTTP status; the exception's text stands
        // in place of the status text.
        zLastErrorMessage = statusMessage("HTTP Error generating bearer token: ", 0, e.what());
    }
    return false;
}

// Needs the token from an earlier GenerateToken. The three results are cleared before anything can
// fail, so a refused address leaves no payload or reply of an earlier call to be recorded by
// mistake; the trace id is replaced later, just before sending.
bool TBeesAPI::Relay(RelayOp op, const Json& payload) {
    const RelayOperation& line = relayOperation(op);
    const std::string verb = line.verb;
    zLastResponse.clear();
    zLastErrorMessage.clear();
    zLastPayload.clear();
    if (!SecureBase()) return false;
    try {
        // The envelope {"entity", "version", "payload"} written straight around the payload's
        // text: a large payload is serialised once and held twice (its text and the body), not
        // again inside an envelope object.
        zLastPayload = jsonText(payload);
        std::string body = "{\"entity\":";
        // The service gets the payload as a JSON string, not as a nested object: {"a":1} travels
        // as "payload":"{\"a\":1}". Hence appendJsonString is used for it just as for the entity
        // and version.
        appendJsonString(body, line.entity);
        body += ",\"version\":";
        appendJsonString(body, line.version);
        body += ",\"payload\":";
        // The payload's text is ASCII: escaping adds one byte per quote or backslash, so the
        // body is sized once instead of doubling past twice its length.
        const auto escapes = std::count_if(zLastPayload.begin(), zLastPayload.end(),
                                           [](char c) { return c == '"' || c == '\\'; });
        // The 4 covers the two quotes around the payload and the closing brace, with one byte to
        // spare. For {"a":"b"}, 9 characters with 4 quotes, 17 bytes are reserved beyond the text
        // so far and 16 used.
        body.reserve(body.size() + zLastPayload.size() + static_cast<std::size_t>(escapes) + 4);
        appendJsonString(body, zLastPayload);
        body += '}';
        // Each call gets a new id, for example "items-put-v2-" and 32 digits, 45 characters. It
        // must be set before PrepareRequest, which copies it into a header.
        zTraceId = line.tracePrefix + NewTraceId();
        PrepareRequest(zTraceId, "Y");
        http::HttpResponse reply = zHTTPClient.send(request(verb, BaseURL + RelayPath, std::move(body)));
        // On a refused status the reply's body isn't kept: LastResponse stays empty and the
        // message holds just the status and its text.
        if (!relaySucceeded(verb, reply.status)) {
            zLastErrorMessage = statusMessage("HTTP Error: ", reply.status, reply.statusText);
            return false;
        }
        zLastResponse = reply.body;
        return true;
    } catch (const std::exception& e) {
        // The wording depends on the verb: a DELETE gets "Error: " in front of the exception's
        // text, the others the bare text.
        zLastErrorMessage = verb == "DELETE" ? std::string("Error: ") + e.what() : e.what();
    }
    return false;
}

// Like Relay it needs a token first and clears its results, but it leaves LastPayload alone, as it
// sends no body.
bool TBeesAPI::GetOrders(const QueryParams* xQueryParams) {
    zLastResponse.clear();
    zLastErrorMessage.clear();
    if (!SecureBase()) return false;
    std::string address = BaseURL + OrdersPath;
    if (xQueryParams) {
        std::string joined;
        // Values are encoded but keys go in as written, so keys must already be fit for an
        // address. The pairs a, 1 and b, 2 give "a=1&b=2&", whose last "&" is cut below; the test
        // there matters because pop_back on an empty string is undefined.
        for (const auto& [key, value] : *xQueryParams)
            joined += key + "=" + http::HttpClient::encodeQueryValue(value) + "&";
        if (!joined.empty()) joined.pop_back();
        address += "?" + joined;
    }
    zTraceId = "orders-get-v3-" + NewTraceId();
    PrepareRequest(zTraceId, "Y");
    // Set outside the try block, so the address is on record even when sending throws. When
    // SecureBase refuses, this isn't reached and the earlier value remains.
    S.LocalTrigger.APIRequest = address;
    try {
        http::HttpResponse reply = zHTTPClient.send(request("GET", address, ""));
        if (reply.status >= 200 && reply.status <= 203) {
            zLastResponse = reply.body;
            return true;
        }
        // An answer without orders is a success, and LastResponse then holds this fixed text,
        // which isn't JSON: a caller must check for it before parsing. Other statuses, 205 and 206
        // among them, count as failures here, though Relay accepts them for verbs other than
        // DELETE.
        if (reply.status == 204) {
            zLastResponse = "No content";
            return true;
        }
        zLastErrorMessage = statusMessage("HTTP Error: ", reply.status, reply.statusText);
    } catch (const std::exception& e) {
        zLastErrorMessage = std::string("Error: ") + e.what();
    }
    return false;
}

// Call it before GenerateToken, which needs the address and both credentials. The values are taken
// over unchecked: an empty parameter 199 comes to light when SecureBase reports the address as
// missing. The token and xBeesOrigin aren't touched.
void applyCompanySettings(host::Server& S, TBeesAPI& api) {
    const host::ParamArray& sys = S.ModuleParams["SYS"];
    api.BaseURL = sys[199];
    api.ClientID = sys[200];
    api.ClientSecret = sys[201];
    api.Country = sys[202];
}

}  // namespace bees

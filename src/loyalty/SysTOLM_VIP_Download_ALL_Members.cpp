/*
 * Passes the server straight to downloadAllMembers and returns its result.
 */
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyAllMembers.h"

namespace loyalty {

bool vipmemda_Download_AllMembers(host::Server& S) { return downloadAllMembers(S); }

}  // namespace loyalty

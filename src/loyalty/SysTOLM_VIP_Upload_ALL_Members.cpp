/*
 * Passes the server straight to uploadAllMembers and returns its result.
 */
#include "loyalty/Loyalty.h"
#include "loyalty/LoyaltyAllMembers.h"

namespace loyalty {

bool vipmemua_Upload_AllMembers(host::Server& S) { return uploadAllMembers(S); }

}  // namespace loyalty

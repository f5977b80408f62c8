#pragma once
#include <string>

namespace host {

// What the ranging of an item from the global stock master is given and gives back. The
// caller sets the inputs and calls the ranging entry; the outputs describe the global master
// row read and, on failure, why. The values stay between calls, as the callers expect.
struct RangingGlobals {
    int gicrg_Mode = 0;  // 1 range, 2 range update, 3 de-range
    std::string gicrg_CO, gicrg_Branch, gicrg_StockCode, gicrg_LinkCode;
    std::string gicrg_ErrorText;     // out: cleared when a call starts
    std::string gicrg_StockType;     // out: cleared when a call starts
    std::string gicrg_Description1;  // out: set only when the global master row is read
    // Working values of one call.
    std::string gicrg_PriceCode, gicrg_WH;
    long long gicrg_RecID = 0;
    std::string gicrg_AuditFormCode, gicrg_AuditField, gicrg_AuditText;
};

}  // namespace host

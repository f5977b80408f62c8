#pragma once
#include <string>

namespace host {

struct Server;

// Single-row look-ups of the store database for the login company (LoginCO).

// The accounting period whose dates include the date ("yyyy/mm/dd"); 0 when none or when
// the read fails (after a report). Clears the work variables and leaves the period's
// FromDate, ToDate, APActive and APOpen in WorkStr 1 to 4.
int sld_GetPeriod(Server& S, const std::string& date);

}  // namespace host

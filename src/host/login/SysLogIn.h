#pragma once

namespace host {

struct Server;

// The company login's loaders: they fill the login context from the store database.

// The company row of LoginCO; LoginCO becomes the code as stored. False (with the reason in
// LastErrorText) when there is none, false after a report when the read fails.
bool sli_LoadCompany(Server& S);
// The branch row of LoginCO and LoginBranch; LoginBranch becomes the code as stored.
bool sli_LoadBranch(Server& S);
// The six shared-branch codes; the login branch where the branch has no share row. False
// only when the read fails.
bool sli_SharedBranches(Server& S);
// Parameters, access rights and the values taken from parameters; always true.
bool sli_LoadParameters(Server& S);
void sli_LoadDefaultBank(Server& S);
// True when the currency row was found.
bool sli_LoadCCYDetails(Server& S);

}  // namespace host

#pragma once
#include <string>

namespace host {

struct Server;

// The parameter loaders: definitions from the common database, then the company's rows
// from the store database, into the parameter arrays and ParameterGrid; tax rates into
// VATGrid. A failed read is reported and the load goes on with the next step.

// Everything for one company and branch, in order: definitions, company, branch, user
// group, the modules, tax rates.
void par_LoadAllParams(Server& S, const std::string& co, const std::string& branch);

bool par_Load_ParamControl(Server& S);  // always true
void par_LoadParam_CO(Server& S);
void par_LoadParam_Branch(Server& S);
void par_LoadParam_UserGroup(Server& S);
// The module rows of one module for a branch (blank: the company-wide module rows).
void par_LoadParam_Module(Server& S, const std::string& modCode, const std::string& branch);
void par_LoadVATRates(Server& S);

}  // namespace host

#pragma once
#include <string>

namespace host {

struct Server;

// Reading the loaded parameters and tax rates, and the life of the in-memory tables.

// The value of a parameter of one level ("CO", "BRANCH", "USER" or a module code, in any
// letter case) from ParameterGrid, untrimmed; the last matching row wins; empty when none.
std::string sld_GetParam(Server& S, const std::string& level, long long number);

// The rate of a tax code valid on a date ("yyyy/mm/dd"; blank: the server date), bounds
// included; the last valid row wins; 0 when none. Throws when the server date is needed and
// cannot be read.
double sld_GetVATRate(Server& S, const std::string& taxCode, const std::string& date);

// The ParamValue of one SYSParameter row read straight from the store database; empty when
// there is none (definitions' defaults do not apply here). A failed read is reported and reads
// as empty; a caller that must not take it for "no value" passes `error`, which then holds the
// database's message (and is emptied on success).
std::string LoadParameters(Server& S, const std::string& co, const std::string& branch, const std::string& modCode,
                           const std::string& userCode, long long number, std::string* error = nullptr);

// The four in-memory tables with their header rows, and their destruction; the parameter
// arrays go with them, so a login begins with nothing of the last one.
void sld_CreateGrids(Server& S);
void sld_FreeGrids(Server& S);

}  // namespace host

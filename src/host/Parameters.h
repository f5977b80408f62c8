#pragma once
#include <array>
#include <map>
#include <string>

namespace host {

// One-based parameter arrays: index 1..300 is the parameter number; index 0 is unused.
using ParamArray = std::array<std::string, 301>;

// Loaded parameters and in-memory grids of the current company login.
struct ParameterStore {
    ParamArray CompanyParams{};
    ParamArray BranchParams{};
    // By module code: "CRD", "STK", "DEB", "POS", "PUR", "REP", "GSM", "UTL", "GLG", "TIL",
    // "COF", "SYS".
    std::map<std::string, ParamArray> ModuleParams;
};

}  // namespace host

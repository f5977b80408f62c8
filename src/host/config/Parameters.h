#pragma once
#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "host/config/Grid.h"

namespace host {

// One-based parameter arrays: index 1..300 is the parameter number; index 0 is unused.
using ParamArray = std::array<std::string, 301>;
inline constexpr int MaxParamNo = 300;

// The modules that have an array of their own; "VIP", "SVR" and the user-group level live
// only in ParameterGrid.
inline constexpr std::array<const char*, 12> ArrayModules = {"CRD", "STK", "DEB", "POS", "PUR", "REP",
                                                              "GSM", "UTL", "GLG", "TIL", "COF", "SYS"};

// Columns of the in-memory tables.
namespace pgcol {
enum : std::size_t { ModCode, ParamNo, ParamName, ParamValue };
}
namespace vatcol {
enum : std::size_t { VATCode, Description, VATRate, FromDate, ToDate };
}
namespace acccol {
enum : std::size_t { ModCode, AccessNo, AccessValue, AccessName };
}
namespace repcol {
enum : std::size_t { AccessLevel, Description, Allowed };
}

// Header captions of the in-memory tables.
inline const std::vector<std::string>& parameterGridCaptions() {
    static const std::vector<std::string> captions{"ModCode", "ParamNo", "ParamName", "ParamValue"};
    return captions;
}
inline const std::vector<std::string>& vatGridCaptions() {
    static const std::vector<std::string> captions{"VATCode", "Description", "VATRate", "FromDate", "ToDate"};
    return captions;
}
inline const std::vector<std::string>& accessGridCaptions() {
    static const std::vector<std::string> captions{"ModCode", "AccessNo", "AccessValue", "Access Name"};
    return captions;
}
inline const std::vector<std::string>& reportAccessGridCaptions() {
    static const std::vector<std::string> captions{"AccessLevel", "Description", "Allowed"};
    return captions;
}

// Loaded parameters and in-memory grids of the current company login.
struct ParameterStore {
    ParamArray CompanyParams{};
    ParamArray BranchParams{};
    // By module code: "CRD", "STK", "DEB", "POS", "PUR", "REP", "GSM", "UTL", "GLG", "TIL",
    // "COF", "SYS".
    std::map<std::string, ParamArray> ModuleParams;

    // Every loaded value with its level ("CO", "BRANCH", "USER" or a module code), the
    // definitions' defaults where no row was loaded.
    // Each login frees and creates them anew; they exist (empty) from the start so that a
    // reader before the first login finds nothing rather than no table.
    Grid ParameterGrid{parameterGridCaptions()};
    Grid VATGrid{vatGridCaptions()};
    Grid AccessGrid{accessGridCaptions()};
    Grid ReportAccessGrid{reportAccessGridCaptions()};

    // The company and branch the parameter loaders work for (set by par_LoadAllParams), and
    // the company, branch and user the access loaders work for (set by acc_LoadAllAccess).
    std::string LoadCO, LoadBranch;
    std::string AccessCO, AccessBranch, AccessUser;

    // Every array entry back to empty, the twelve module arrays present. A login starts here
    // so that an entry the served company has no row for never shows another company's value.
    void clearParamArrays() {
        CompanyParams.fill({});
        BranchParams.fill({});
        ModuleParams.clear();
        for (const char* module : ArrayModules) ModuleParams[module] = ParamArray{};
    }
};

}  // namespace host

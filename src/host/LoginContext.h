#pragma once
#include <string>

namespace host {

// The company login's context (company, branch, shared branches, details).
struct LoginContext {
    std::string LoginCO, LoginBranch;
};

}  // namespace host

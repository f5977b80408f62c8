#pragma once

namespace host {

// Loaded parameters and in-memory grids of the current company login.
struct ParameterStore {};

}  // namespace host

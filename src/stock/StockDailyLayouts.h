#pragma once
// The store's cost and statistics history as the uploads carry it to head office, each column
// with the kind it is read as.
#include <span>

#include "host/copy/Layouts.h"

namespace stock::layouts {

extern const host::Layout STKDailyCosts;  // 192 columns: the item, the period, six costs a day
extern const host::Layout STKDailyStats;  // 27

// Both, for the check against the schema.
std::span<const host::Layout* const> daily();

}  // namespace stock::layouts

#pragma once
// The creditor tables too wide to list in a handler, in the order the server writes them,
// each column with the kind it is read as. The creditor master download writes CRDMaster from
// here; the inter-company documents read it.
#include <span>

#include "host/copy/Layouts.h"

namespace globalmasters::layouts {

extern const host::Layout CRDMaster;  // 113 columns

// Every layout above, for the check against the schema.
std::span<const host::Layout* const> all();

}  // namespace globalmasters::layouts

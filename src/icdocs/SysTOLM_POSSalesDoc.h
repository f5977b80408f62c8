#pragma once

namespace host {
struct Server;
}

namespace icdocs {

// A point-of-sale document on a debtor account goes to head office whole (header, lines and
// serial numbers in one transaction); a sale to another company of the group then queues
// "GSMGRV" for the buying company and branch. The store trigger is "9" on success.
bool stolm_possale_Upload_SalesDoc(host::Server& S);

}  // namespace icdocs

/*
 * Resets the shared work variables by filling whole arrays, index 0 included; a group name it does
 * not know changes nothing.
 */
#include "host/server/Server.h"
#include "host/server/Utilities.h"

namespace host {

void sfg_ClearWorkVars(Server& S, const std::string& group) {
    WorkVars& w = S.Work;
    if (group.empty() || group == "S") w.WorkStr.fill(std::string());
    if (group.empty() || group == "I") w.WorkInt.fill(0);
    if (group.empty() || group == "D") w.WorkDbl.fill(0.0);
    if (group.empty() || group == "B") w.WorkBool.fill(false);
}

}  // namespace host

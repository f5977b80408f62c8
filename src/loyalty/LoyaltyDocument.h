#pragma once
// A member's document as the document transfers name it: company, branch (its source
// branch), type, number and member.
#include <string>

namespace host {
struct Server;
}

namespace loyalty {

struct DocumentKeys {
    std::string CO, Branch, TxTp, DocNo, VIPNo;

    // " WHERE VIPNo = ... AND SourceBranch = ...": the document and its point transactions.
    std::string condition() const;
    // The five lines every document transfer starts with, tagged with the trigger's type.
    void log(host::Server& S, const std::string& triggerTxTp) const;
};

}  // namespace loyalty

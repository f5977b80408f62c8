#pragma once
#include "bees/BeesPush.h"

namespace bees {

// The business's documents: "BEEFLA" sends the SysFiles rows of the branch (or the file
// DocNo), "BEEFLD" deletes the file named by purpose (Text1) and file name (Text2).
class TFiles : public BeesUnit {
public:
    explicit TFiles(host::Server& S) : BeesUnit(S) {}
    bool Process() override;

private:
    bool LoadFiles();
    Json BuildFilesDeletePayload() const;
    bool BuildFilesPayload(Json& files);
    bool SendFilesDelete(const Json& payload);
    bool SendFilesCreate(const Json& files);
};

}  // namespace bees

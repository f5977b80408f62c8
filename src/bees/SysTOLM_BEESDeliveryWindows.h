#pragma once
#include "bees/BeesPush.h"

namespace bees {

// The store's delivery days for the coming week: "BEEDWA" posts a window for each of the
// next seven days whose weekday the mask in Text1 does not mark "N", at the fee in Text2;
// "BEEDWD" deletes the window DocNo. No table is read.
class TDeliveryWindow : public BeesUnit {
public:
    explicit TDeliveryWindow(host::Server& S) : BeesUnit(S) {}
    bool Process() override;

private:
    Json BuildDeliveryWindowDeletePayload() const;
    Json BuildDeliveryWindowsPayload() const;
    bool SendDeliveryWindows(const Json& windows, const std::string& mode);
};

}  // namespace bees

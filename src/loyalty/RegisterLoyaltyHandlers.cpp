/*
 * Fills the handler registry with the loyalty handlers, pairing a text name with the function to
 * run for it. It does no work on the queue itself and only has to run before a handler is looked
 * up by name.
 */
#include "loyalty/RegisterLoyaltyHandlers.h"

#include "host/queue/HandlerRegistry.h"
#include "loyalty/Loyalty.h"

namespace loyalty {

void registerLoyaltyHandlers(host::HandlerRegistry& registry) {
    // In each entry the text equals the function's own name, but the compiler does not compare the
    // two: a misspelt string still builds and leaves the handler registered under the wrong name.
    // A new handler needs its own entry here, and renaming a function does not change the name it
    // is registered under.
    registry.set("posvct_Process_VoucherTypes", posvct_Process_VoucherTypes);
    registry.set("posvon_Process_VoucherOrder", posvon_Process_VoucherOrder);
    registry.set("gsmvct_Process_CardTypes", gsmvct_Process_CardTypes);
    registry.set("gsmvca_Process_Categories", gsmvca_Process_Categories);
    registry.set("gsmvcr_Process_Contracts", gsmvcr_Process_Contracts);
    registry.set("gsmvpk_Process_Packages", gsmvpk_Process_Packages);
    registry.set("gsmvpl_Process_ProgressLevels", gsmvpl_Process_ProgressLevels);
    registry.set("vipsto_Process_Stores", vipsto_Process_Stores);
    registry.set("vippr_Process_RewardPromotion", vippr_Process_RewardPromotion);
    registry.set("vippush_Upload_PushNotices", vippush_Upload_PushNotices);
    registry.set("posvvr_Process_VoucherRedeemed", posvvr_Process_VoucherRedeemed);
    registry.set("posvvu_Upload_VoucherRedeemed", posvvu_Upload_VoucherRedeemed);
    registry.set("vipmemup_Upload_Member", vipmemup_Upload_Member);
    registry.set("vipmemdn_Download_Member", vipmemdn_Download_Member);
    registry.set("vipdocup_Upload_Documents", vipdocup_Upload_Documents);
    registry.set("vipdocdn_Download_Documents", vipdocdn_Download_Documents);
    registry.set("vipvrrup_Upload_PointsRedeem", vipvrrup_Upload_PointsRedeem);
    registry.set("vipvrrdn_Download_PointsRedeem", vipvrrdn_Download_PointsRedeem);
    registry.set("vipmemua_Upload_AllMembers", vipmemua_Upload_AllMembers);
    registry.set("vipmemda_Download_AllMembers", vipmemda_Download_AllMembers);
}

}  // namespace loyalty

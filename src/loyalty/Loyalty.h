#pragma once
// Vouchers and the loyalty (VIP) programme: the handlers the two trigger passes call. The
// head-office pass handlers read RemoteTrigger and write into the store; the store pass
// handlers read LocalTrigger and write into head office, telling the other stores through
// trigger rows in the head-office queue. Each leaves its failure text in its trigger's
// ReturnMsg.

namespace host {
struct Server;
}  // namespace host

namespace loyalty {

// Head-office pass.
bool posvct_Process_VoucherTypes(host::Server& S);
bool posvon_Process_VoucherOrder(host::Server& S);
bool posvvr_Process_VoucherRedeemed(host::Server& S);
bool gsmvct_Process_CardTypes(host::Server& S);
bool gsmvca_Process_Categories(host::Server& S);
bool gsmvcr_Process_Contracts(host::Server& S);
bool gsmvpk_Process_Packages(host::Server& S);
bool gsmvpl_Process_ProgressLevels(host::Server& S);
bool vipsto_Process_Stores(host::Server& S);
bool vippr_Process_RewardPromotion(host::Server& S);
bool vipmemdn_Download_Member(host::Server& S);
bool vipmemda_Download_AllMembers(host::Server& S);
bool vipdocdn_Download_Documents(host::Server& S);
bool vipvrrdn_Download_PointsRedeem(host::Server& S);

// Store pass.
bool posvvu_Upload_VoucherRedeemed(host::Server& S);
bool vippush_Upload_PushNotices(host::Server& S);
bool vipmemup_Upload_Member(host::Server& S);
bool vipmemua_Upload_AllMembers(host::Server& S);
bool vipdocup_Upload_Documents(host::Server& S);
bool vipvrrup_Upload_PointsRedeem(host::Server& S);

}  // namespace loyalty

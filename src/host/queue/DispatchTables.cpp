/*
 * Decides which handler a trigger's TxTp code leads to, and supplies the log and failure texts
 * that go with it. Two constant tables, one for the remote queue and one for the local, are built
 * on first use and then shared; each line holds its codes, the way they are compared
 * (txtpMatches), handler names and text patterns. The patterns carry placeholders that
 * expandTriggerText fills from the trigger record. Handlers are named by string only, so
 * unusedRegistrations compares the registry with both tables to show registrations that no line
 * refers to.
 */
#include "host/queue/DispatchTables.h"

#include <set>

#include "host/server/Server.h"
#include "platform/os/Format.h"

namespace host {

// The codes of a line must suit its match kind. First5 compares exactly the first five characters,
// so "STKMS" takes "STKMS1" too, but a six-character code listed under First5 could never match.
bool txtpMatches(TxTpMatch match, const std::vector<std::string>& codes, const std::string& txtp) {
    switch (match) {
        case TxTpMatch::First5:
        case TxTpMatch::First4: {
            // A TxTp shorter than the head is taken whole: "STKC" stays "STKC" and fails against
            // "STKC1".
            std::string head = txtp.substr(0, match == TxTpMatch::First5 ? 5 : 4);
            for (const auto& code : codes)
                if (head == code) return true;
            return false;
        }
        // Blanks are removed from the trigger's code, not from the listed ones, so the table must
        // hold its codes without blanks.
        case TxTpMatch::Trimmed: {
            std::string trimmed = os::trim(txtp);
            for (const auto& code : codes)
                if (trimmed == code) return true;
            return false;
        }
        // No trimming here: a TxTp padded with blanks does not match.
        case TxTpMatch::Exact:
            for (const auto& code : codes)
                if (txtp == code) return true;
            return false;
        case TxTpMatch::AnyCaseList:
            for (const auto& code : codes)
                if (os::equalsNoCase(txtp, code)) return true;
            return false;
    }
    // Reached only for a value outside the cases above, which matches nothing.
    return false;
}

// Works through the pattern once from left to right. Inserted values are not scanned again, so
// braces inside a document number or message stay plain text. With StockCode "A1", "Stock Code :
// {SC}" becomes "Stock Code : A1".
std::string expandTriggerText(Server& S, const std::string& pattern, const TriggerRecord& trigger,
                              const std::string& detail) {
    std::string out;
    out.reserve(pattern.size() + 32);
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        std::size_t open = pattern.find('{', pos);
        // Searched from the opening brace on, so a stray closing brace before it counts as
        // ordinary text.
        std::size_t close = open == std::string::npos ? std::string::npos : pattern.find('}', open);
        // No complete placeholder is left: the rest is copied unchanged, including an opening
        // brace that is never closed.
        if (close == std::string::npos) {
            out.append(pattern, pos, std::string::npos);
            break;
        }
        out.append(pattern, pos, open - pos);
        // In "Stock Code : {SC}" the braces stand at 13 and 16, so the key is the 16 - 13 - 1 = 2
        // characters from 14. Keys are compared with their case.
        std::string key = pattern.substr(open + 1, close - open - 1);
        if (key == "CR") out += '\r';
        else if (key == "TX") out += trigger.TxTp;
        else if (key == "SC") out += trigger.StockCode;
        else if (key == "LC") out += trigger.LinkCode;
        else if (key == "DN") out += trigger.DocNo;
        else if (key == "AC") out += trigger.Account;
        else if (key == "RM") out += trigger.ReturnMsg;
        else if (key == "DETAIL") out += detail;
        else if (key.rfind("unit:", 0) == 0) {
            // The text function runs at this moment and so sees the Server as it is now. A name
            // that is not registered adds nothing, whereas an unknown key stays visible.
            if (const UnitText* text = S.Handlers.findText(key.substr(5))) out += (*text)(S);
        } else {
            // An unknown key is kept with its braces, so a misspelt placeholder shows up in the
            // text.
            out.append(pattern, open, close - open + 1);
        }
        // Continuing behind the closing brace makes each round advance, which ends the loop.
        pos = close + 1;
    }
    return out;
}

namespace {

using M = TxTpMatch;

// Stock reference lines that carry the detail: the global handler's failure is its own
// message followed by the codes.
RemoteDispatchLine stockLine(const char* code, M match, const char* stock, const char* global, const char* what,
                             bool withLinkCode) {
    // The link code appears in both failure texts or in neither. For STKBRD, without it, the stock
    // text is "ERROR - Product Brands Master file NOT processed : ", a carriage return, then the
    // stock code.
    std::string codes = withLinkCode ? "Stock Code : {SC} - Link Code : {LC}" : "Stock Code : {SC}";
    std::string globalCodes = withLinkCode ? "{RM}StockCode : {SC} - LinkCode : {LC}" : "{RM}StockCode : {SC}";
    return {{code}, match, stock, global, std::string("ERROR - ") + what + " NOT processed : {CR}" + codes,
            globalCodes, true, ""};
}

// A line with one handler for both modes and one failure text.
RemoteDispatchLine sameLine(std::vector<std::string> codes, M match, const char* handler, const char* failure) {
    // The empty global handler and global failure stand for "the same as stock";
    // unusedRegistrations skips the empty name.
    return {std::move(codes), match, handler, "", failure, "", false, ""};
}

// Builds codes, handlers and texts from one digit: "1" gives STKC1 with stkc1_Process and
// gsmc1_Process. Handlers must be registered under exactly these composed names.
RemoteDispatchLine category(const char* digit) {
    std::string n = digit;
    return {{"STKC" + n}, M::First5, "stkc" + n + "_Process", "gsmc" + n + "_Process",
            "ERROR - Stock Category " + n + " NOT processed : {SC}",
            "ERROR - GSM Stock Category " + n + " NOT processed : {SC}", false, ""};
}

// As the lines stand, no TxTp fits two of them, so their order does not decide anything. A new
// First5 line must not share its five characters with the start of a longer code already listed,
// or that would no longer hold.
std::vector<RemoteDispatchLine> buildRemoteTable() {
    std::vector<RemoteDispatchLine> t;
    // Both failure texts are the bare ReturnMsg, so the handlers have to leave a complete message
    // there. {DETAIL} comes from the caller's `detail` argument, not from the trigger record.
    t.push_back({{"STKMS"}, M::First5, "stkms_Process", "gsmms_Process", "{RM}", "{RM}", true,
                 "Processing Stock Code : {DETAIL}"});
    t.push_back({{"STKSP"}, M::First5, "stksp_Process", "gsmsp_Process", "{RM}", "{RM}", true, ""});
    t.push_back(stockLine("STKAB", M::First5, "stkab_Process", "gsmab_Process", "Alternate Barcode", true));
    // STKASA, STKAST and STKASS share their first five characters, so these three need the whole
    // code compared; First5 could not tell them apart.
    t.push_back(stockLine("STKASA", M::Trimmed, "stkasa_Process", "gsmasa_Process", "Alternate Suppliers", false));
    t.push_back(stockLine("STKAST", M::Trimmed, "stkast_Process", "gsmast_Process", "Alternate Stockcode", true));
    t.push_back(stockLine("STKASS", M::Trimmed, "stkass_Process", "gsmass_Process", "Associated Items", true));
    // There is a separate global handler here but no global failure text; the STKVR line is built
    // the same way.
    t.push_back({{"STKDEP"}, M::Exact, "stkdep_Process", "gsmdep_Process", "ERROR - Department Updates NOT processed",
                 "", false, ""});
    t.push_back(sameLine({"STKIGP"}, M::Exact, "stkigp_Process", "ERROR - Item GL Posting Groups NOT processed"));
    t.push_back(sameLine({"STKPRP"}, M::Exact, "stkprp_Process", "ERROR - Stock Property NOT processed"));
    // Category 0 has one handler for both modes, so it stays outside category(), which would name
    // a gsmc0_Process as well.
    t.push_back(sameLine({"STKC0"}, M::First5, "stkc0_Process", "ERROR - Stock Category 0 NOT processed : {SC}"));
    for (const char* digit : {"1", "2", "3", "4"}) t.push_back(category(digit));
    t.push_back({{"STKPS"}, M::First5, "stkps_Process", "gsmps_Process", "ERROR - Stock Pack Size NOT processed : {SC}",
                 "ERROR - GSM Stock Pack Size NOT processed : {SC}", false, ""});
    t.push_back({{"STKVR"}, M::First5, "stkvr_Process", "gsmvr_Process", "ERROR - Stock Variants NOT processed : {SC}",
                 "", false, ""});
    t.push_back(sameLine({"STKXA"}, M::First5, "stkxa_Process",
                         "ERROR - Standard Promotions Ranging NOT processed : {SC}"));
    // STKCX begins like the category codes but differs in the fifth character, which First5 still
    // compares.
    t.push_back(sameLine({"STKCX"}, M::First5, "stkcx_Process", "ERROR - Combo Promotion NOT Ranged : {DN}"));
    // The variant promotion handler words its own failure and leaves it in ReturnMsg.
    t.push_back(sameLine({"STKVX"}, M::First5, "stkvx_Process", "{RM}"));
    t.push_back(sameLine({"STKQS"}, M::First5, "stkqs_Process", "ERROR - Quick Scan Buttons NOT processed : {SC}"));
    t.push_back(stockLine("STKBRD", M::Trimmed, "stkbrd_Process", "gsmbrd_Process", "Product Brands Master file", false));
    t.push_back(stockLine("STKUOM", M::Trimmed, "stkuom_Process", "gsmuom_Process", "Unit of Measure Master file",
                          false));
    t.push_back(stockLine("STKUMC", M::Trimmed, "stkumc_Process", "gsmumc_Process",
                          "Unit of Measure Conversion file", false));
    t.push_back(stockLine("STKPCT", M::Trimmed, "stkpct_Process", "gsmpct_Process", "Product Containers Master file",
                          false));
    t.push_back(stockLine("STKPKG", M::Trimmed, "stkpkg_Process", "gsmpkg_Process", "Product Packages Master file",
                          false));
    t.push_back(sameLine({"POSVCT"}, M::Exact, "posvct_Process_VoucherTypes",
                         "ERROR - POS Voucher Types Ranging NOT processed"));
    t.push_back(sameLine({"POSVON"}, M::Exact, "posvon_Process_VoucherOrder",
                         "ERROR - POS Voucher Orders : Generated Vouchers Ranging NOT processed"));
    t.push_back(sameLine({"POSVVR"}, M::Exact, "posvvr_Process_VoucherRedeemed",
                         "ERROR - POS Tarnwel Voucher Redeemed: Vouchers Update NOT processed"));
    t.push_back(sameLine({"CRDCAT"}, M::Exact, "crdcat_Process", "ERROR - Creditor Category Master Ranging: NOT Processed"));
    t.push_back(sameLine({"CRDGRP"}, M::Exact, "crdgrp_Process", "ERROR - Creditor Group Master Ranging: NOT Processed"));
    t.push_back(sameLine({"CRDCLT"}, M::Exact, "crdclt_Process",
                         "ERROR - Creditor Claim Reason Master Ranging: NOT Processed"));
    t.push_back(sameLine({"CRDREB"}, M::Exact, "crdreb_Process",
                         "ERROR - Creditor Rebate Code Master Ranging: NOT Processed"));
    t.push_back(sameLine({"CRDACU"}, M::Exact, "crdacu_Process",
                         "ERROR - Creditor Master : Additional Contacts Ranging: NOT Processed"));
    t.push_back(sameLine({"CRDMS"}, M::First5, "crdms_Process", "ERROR - Creditor Master Ranging: NOT Processed"));
    // The second line of the text comes from the registered unit text crdrb_ReadError at the time
    // of expansion. This pattern is also what makes unusedRegistrations count that name as used.
    t.push_back(sameLine({"CRDRB"}, M::First5, "crdrb_Process",
                         "ERROR - Creditor Master : Rebates: NOT Processed{CR}{unit:crdrb_ReadError}"));
    t.push_back(sameLine({"GLGCAT"}, M::Exact, "glgcat_Process", "ERROR - GLGAccCategory NOT processed : {SC}"));
    t.push_back(sameLine({"GLGACM"}, M::Exact, "glgacm_Process", "ERROR - GLGAccMaster NOT processed : {SC}"));
    t.push_back(sameLine({"GLGCAL"}, M::Exact, "glgcal_Process", "ERROR - GLGCalendar NOT processed : {SC}"));
    t.push_back(sameLine({"GLGCBT"}, M::Exact, "glgcbt_Process", "ERROR - GLGCBTxTp NOT processed : {SC}"));
    t.push_back(sameLine({"GLGCCM"}, M::Exact, "glgccm_Process", "ERROR - GLGCostCenterMaster NOT processed : {SC}"));
    t.push_back(sameLine({"GLGTGL"}, M::Exact, "glgtgl_Process", "ERROR - GLGTxTpLinks NOT processed : {SC}"));
    // From here on many texts end in {RM}: the fixed words name the job and the handler's
    // ReturnMsg gives the reason. An empty ReturnMsg leaves just the words before it.
    t.push_back(sameLine({"VIPSTO"}, M::Exact, "vipsto_Process_Stores", "VIP Stores Download FAILED: {RM}"));
    t.push_back(sameLine({"VIPVMX"}, M::Exact, "vipmemdn_Download_Member", "VIP Member Download FAILED: {RM}"));
    t.push_back(sameLine({"VIPVRX"}, M::Exact, "vipvrrdn_Download_PointsRedeem",
                         "VIP Reward Promotions Download FAILED: {RM}"));
    t.push_back(sameLine({"VIPVDD"}, M::Exact, "vipdocdn_Download_Documents",
                         "VIP Member Documents Download FAILED: {RM}"));
    t.push_back(sameLine({"VIPALM"}, M::Exact, "vipmemda_Download_AllMembers", "ALL - VIP Member Download FAILED: {RM}"));
    t.push_back(sameLine({"VIPPR"}, M::First5, "vippr_Process_RewardPromotion", "VIP Reward Promotions FAILED: {RM}"));
    t.push_back(sameLine({"GSMVCT"}, M::Exact, "gsmvct_Process_CardTypes", "VIP CardType Download FAILED: {RM}"));
    t.push_back(sameLine({"GSMVCA"}, M::Exact, "gsmvca_Process_Categories", "VIP Category Download FAILED: {RM}"));
    t.push_back(sameLine({"GSMVCR"}, M::Exact, "gsmvcr_Process_Contracts", "VIP Contracts Download FAILED: {RM}"));
    t.push_back(sameLine({"GSMVPK"}, M::Exact, "gsmvpk_Process_Packages", "VIP Packages Download FAILED: {RM}"));
    t.push_back(sameLine({"GSMVPL"}, M::Exact, "gsmvpl_Process_ProgressLevels", "VIP Progress Levels FAILED: {RM}"));
    // PURORD is in both tables: here it downloads an order to the branch, in the local table it
    // uploads one. The queue a row comes from decides which is meant.
    t.push_back({{"PURORD"}, M::Exact, "stolm_po_Download_Order", "", "{RM}", "", false,
                 "Download Purchase Order to Branch: [{DN}]"});
    t.push_back(sameLine({"GSMGRV"}, M::Exact, "stkgrv_Create_GRV", "{RM}"));
    t.push_back(sameLine({"GSMCRN"}, M::Exact, "stkrtd_Create_CreditNote", "{RM}"));
    // Both codes lead to the same handler and the same failure text.
    t.push_back(sameLine({"GSMMIN", "GSMMCR"}, M::Exact, "debdoc_Create_ManualDoc", "{RM}"));
    return t;
}

using L = LocalDispatchLine;

// The failure text is left empty; a line that needs one is written out in full, as POSVVU is.
L routine(std::vector<std::string> codes, M match, const char* handler, const char* log) {
    return {std::move(codes), match, L::Routine, handler, log, ""};
}

// These lines name a class instead of a routine, so the name is looked up among the registered
// objects. Case is ignored: "beeita" matches as "BEEITA" does. With "Product Changes" the log
// pattern is "Processing BEES Product Changes : [{TX}]".
L bees(std::vector<std::string> codes, const char* className, const char* what) {
    return {std::move(codes), M::AnyCaseList, L::Object, className, std::string("Processing BEES ") + what + " : [{TX}]",
            ""};
}

// Here too no TxTp fits two lines, so the order is free as long as new prefixes keep clear of the
// longer codes.
std::vector<LocalDispatchLine> buildLocalTable() {
    std::vector<LocalDispatchLine> t;
    // Cash-up rows need no upload: they are only marked done.
    t.push_back({{"POSCSH", "POSCSR"}, M::Exact, L::MarkProcessed, "", "", ""});
    // First4 takes every code that starts with POSA; the other POS codes in this table differ in
    // the fourth character.
    t.push_back(routine({"POSA"}, M::First4, "stolm_possale_Upload_SalesDoc", "Processing Document: [{TX}] - {DN}"));
    t.push_back(routine({"STKGRV", "STKRTD"}, M::Exact, "stolm_stkgrv_Upload_GRV", "Processing Document: [{TX}] - {DN}"));
    // The one local line with a failure text of its own. Its log text is empty.
    t.push_back({{"POSVVU"}, M::Exact, L::Routine, "posvvu_Upload_VoucherRedeemed", "",
                 "ERROR - POS Tarnwel Voucher Redeemed: Upload Vouchers Update NOT processed"});
    t.push_back(routine({"STKX"}, M::First4, "stkpdf_Process", "Processing Document: [{TX}] - {DN}"));
    t.push_back(routine({"DEBMIN", "DEBMCR"}, M::Exact, "stolm_debdoc_Upload_ManualDoc",
                        "Processing Manual Debtors Document: [{TX}] - {DN}"));
    // Takes every code starting with VIPVM. VIPVDC and VIPVRR differ in the fifth character and
    // keep their own lines.
    t.push_back(routine({"VIPVM"}, M::First5, "vipmemup_Upload_Member", "Processing VIP Member Upgrade: [{TX}] - {AC}"));
    t.push_back(routine({"VIPVDC"}, M::Exact, "vipdocup_Upload_Documents",
                        "Processing VIP Document Upload : [{TX}] - {DN}"));
    t.push_back(routine({"VIPPU"}, M::First5, "vippush_Upload_PushNotices", "Processing VIP Push Notice: [{TX}] - {AC}"));
    t.push_back(routine({"VIPVRR"}, M::Exact, "vipvrrup_Upload_PointsRedeem",
                        "Processing VIP Redeem Points : [{TX}] - {DN}"));
    t.push_back(routine({"VIPBUM"}, M::Exact, "vipmemua_Upload_AllMembers",
                        "Processing Full VIP Member Upload to Global: [{TX}] - {AC}"));
    t.push_back(routine({"STKDST"}, M::Exact, "stkdst_Process", "Uploading Stock Daily Stats to Global: [{TX}]"));
    t.push_back(routine({"STKCOS"}, M::Exact, "scos_STK_DailyCosts", "Uploading Stock Daily Costs to Global: [{TX}]"));
    // STKBAL and STKBLD differ only in their last two characters, so both need the exact
    // comparison.
    t.push_back(routine({"STKBAL"}, M::Exact, "stkbal_Process", "Uploading Stock Balances : [{TX}]"));
    t.push_back(routine({"STKBLD"}, M::Exact, "stkbld_Process", "Uploading Stock Balances Updated Today : [{TX}]"));
    t.push_back(routine({"PURORD"}, M::Exact, "stolm_pou_Upload_Order", "Uploading Purchase Order to Global: [{DN}]"));
    t.push_back(bees({"BEEITA", "BEEITD"}, "TBEESItem", "Product Changes"));
    t.push_back(bees({"BEEINA", "BEEIND"}, "TInventory", "Product Inventory Changes"));
    t.push_back(bees({"BEEPRA", "BEEPRD"}, "TPrices", "Product Price Changes"));
    t.push_back(bees({"BEEPIA", "BEEPID"}, "TProductAssortIncl", "Product Assortment Inclusion Changes"));
    t.push_back(bees({"BEEPUA", "BEEPUD"}, "TProductAssortUnav", "Product Assortment Unavailable Changes"));
    t.push_back(bees({"BEEACA", "BEEACD"}, "TAccounts", "Accounts Changes"));
    // Credits are matched exactly, unlike the other BEES lines, and log without the blank
    // before the colon.
    t.push_back({{"BEECRD"}, M::Exact, L::Object, "TCredits", "Processing BEES Credits: [{TX}]", ""});
    t.push_back(bees({"BEEDWA", "BEEDWD"}, "TDeliveryWindow", "Delivery Window Changes"));
    t.push_back(bees({"BEECXA", "BEECXU", "BEECXD"}, "TComboAccounts", "Combo Account Changes"));
    t.push_back(bees({"BEEFLA", "BEEFLD"}, "TFiles", "File Changes"));
    t.push_back(bees({"BEEXAA", "BEEXAD"}, "TStdPromotions", "Standard Promotions Changes"));
    t.push_back(bees({"BEEXDA", "BEEXDD"}, "TStdDeals", "Standard Promotions Deals Changes"));
    t.push_back(bees({"BEEVXA", "BEEVXD"}, "TVarPromotions", "Variant Promotions Changes"));
    t.push_back(bees({"BEEVDA", "BEEVDD"}, "TVarDeals", "Variant Promotions Deals Changes"));
    // Five codes share one class; the {TX} in the log text shows which of them a row carried.
    t.push_back(bees({"BEEODG", "BEEODA", "BEEODU", "BEEODD", "BEEODC"}, "TOrders", "Order Changes"));
    t.push_back(bees({"BEEIVA", "BEEIVU"}, "TInvoices", "Invoices Changes"));
    return t;
}

// The names of {unit:NAME} in a pattern.
void unitTextsOf(const std::string& pattern, std::set<std::string>& names) {
    // The scan follows the placeholder syntax of expandTriggerText, so the two must change
    // together.
    const std::string open = "{unit:";
    for (std::size_t at = pattern.find(open); at != std::string::npos; at = pattern.find(open, at + 1)) {
        std::size_t close = pattern.find('}', at);
        // An unclosed placeholder names nothing, just as expandTriggerText would copy it as plain
        // text.
        if (close == std::string::npos) break;
        // The prefix is six characters long: for "{unit:crdrb_ReadError}" with `at` 0 and `close`
        // 21 this takes the 15 characters from 6.
        names.insert(pattern.substr(at + open.size(), close - at - open.size()));
    }
}

}  // namespace

// Collects every name the two tables use, then lists the registered names missing from those sets.
// It checks this direction only: a table line whose handler is not registered is not reported.
std::vector<std::string> unusedRegistrations(const HandlerRegistry& registry) {
    std::set<std::string> routines, objects, texts;
    for (const auto& line : remoteDispatchTable()) {
        routines.insert(line.stockHandler);
        // An empty name means the line has no separate global handler and must not enter the set
        // of used names.
        if (!line.globalHandler.empty()) routines.insert(line.globalHandler);
        for (const std::string* text : {&line.stockFailure, &line.globalFailure, &line.logBefore})
            unitTextsOf(*text, texts);
    }
    for (const auto& line : localDispatchTable()) {
        // A MarkProcessed line has no handler, so it adds to neither set.
        if (line.kind == LocalDispatchLine::Routine) routines.insert(line.handler);
        if (line.kind == LocalDispatchLine::Object) objects.insert(line.handler);
        unitTextsOf(line.failure, texts);
        unitTextsOf(line.logBefore, texts);
    }
    std::vector<std::string> unused;
    // Each kind is checked against its own set, so a routine registered under a name that the
    // tables use only for a class still counts as unused. The kind goes in front of the name, as
    // in "routine " plus the name.
    auto check = [&unused](const std::vector<std::string>& names, const std::set<std::string>& used,
                           const char* kind) {
        for (const auto& name : names)
            if (!used.count(name)) unused.push_back(std::string(kind) + " " + name);
    };
    check(registry.routineNames(), routines, "routine");
    check(registry.objectNames(), objects, "class");
    check(registry.textNames(), texts, "unit text");
    return unused;
}

// The table is built on the first call and never changed after that. C++ guarantees that the
// initialisation runs once even when threads arrive together, and the reference stays valid until
// the program exits.
const std::vector<RemoteDispatchLine>& remoteDispatchTable() {
    static const std::vector<RemoteDispatchLine> table = buildRemoteTable();
    return table;
}

// Built once on first use like the remote table, so callers may keep pointers to its lines.
const std::vector<LocalDispatchLine>& localDispatchTable() {
    static const std::vector<LocalDispatchLine> table = buildLocalTable();
    return table;
}

}  // namespace host

#pragma once
// The loyalty and voucher records as data: each layout lists a record's columns in the order
// its INSERT writes them, with the kind each is read and written as. A member's record lives
// in the store's POSVIP table and in head office's GSMVIP table of the same columns.
#include <string>
#include <vector>

#include "host/copy/Layouts.h"
#include "host/writers/Upsert.h"

namespace loyalty::records {

extern const host::Layout Member;         // POSVIPMembers, 27 columns
extern const host::Layout MemberCategory; // POSVIPMemCats, 7
extern const host::Layout MemberCard;     // POSVIPMemCards, 9
extern const host::Layout Document;       // POSVIPDocs, 19
extern const host::Layout PointTxan;      // POSVIPTxan, 14
extern const host::Layout Voucher;        // POSVouchers, 52
extern const host::Layout VoucherUpload;  // POSVouchers as head office takes it: all but BufferPeriod

std::vector<const host::Layout*> all();

// Which side a record is written on: the store's POSVIP tables or head office's GSMVIP ones.
enum class Side { Store, HeadOffice };
// The record's table on that side ("POSVIPMembers" or "GSMVIPMembers").
std::string tableOn(const host::Layout& record, Side side);

// An upsert of a loyalty record into its table on one side.
host::Upsert upsertOn(const host::Layout& record, Side side, std::initializer_list<std::string_view> key);

// A point transaction is named by member, type, number, company and source branch: those of
// its document, or for a points redemption those of the branch that made it, since every
// branch numbers its own redemptions.
// " WHERE [VIPNo] = '1001' AND [TxTp] = ... AND [SourceBranch] = ..." from the current row.
std::string txanKeyCondition(const db::Query& row);

}  // namespace loyalty::records

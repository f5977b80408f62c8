#include <exception>
#include <utility>
#include <vector>

#include "host/server/DataModules.h"
#include "host/server/ReadQuery.h"
#include "host/server/Server.h"
#include "host/window/Log.h"
#include "host/writers/SqlBatch.h"
#include "stock/Promotions.h"

namespace stock {

namespace {

// A contract header of the store and its file, sent to head office: head office's header of
// the same company, branch and number is replaced, file and all, in one head-office
// transaction, so that a refused statement leaves head office's previous header and file.
class PromoFileUpload {
public:
    explicit PromoFileUpload(host::Server& server) : S(server), T(server.LocalTrigger) {}

    bool stkpdf_Process();

private:
    bool stkpdf_GetSourceData();
    void stkpdf_DeleteTargetData();
    void stkpdf_Write_CprHdr();
    bool stkpdf_Write_PromoImage(host::BatchTransaction& transaction);
    bool stkpdf_WriteTargetData();

    host::Server& S;
    host::TriggerRecord& T;
    std::string cprNo_, where_;
    host::ReplaceTable header_;
    std::vector<std::string> statements_;
    std::string file_;
};

bool PromoFileUpload::stkpdf_Process() {
    cprNo_ = T.DocNo;
    where_ = promo::keyOf(T, "CprNo", cprNo_);
    header_ = promo::contractHeader(where_, "");
    bool ok = stkpdf_GetSourceData();
    if (!ok) {
        std::string text = host::tagged(T, " - Source Data not Found : " + T.StockCode);
        host::svr_WriteLog(S, text);
        T.ReturnMsg = text;
    } else {
        stkpdf_DeleteTargetData();
        stkpdf_Write_CprHdr();
        ok = stkpdf_WriteTargetData();
    }
    S.gData.vQuery1.close();
    S.gData.remQueryImages.close();
    if (ok) T.Status = "9";
    return ok;
}

bool PromoFileUpload::stkpdf_GetSourceData() {
    db::Query& q = S.gData.vQuery1;
    if (const host::ReadStatus read =
            host::readQuery(q, S.gData.Vorlane, "SELECT * FROM STKCprHdr WITH (NOLOCK)" + where_);
        !read) {
        host::svr_WriteLog(S, "SQL ERROR - Reading remote STKCprHdr : " + cprNo_ + "\r" + read.message);
        return false;
    }
    if (q.eof()) {
        host::svr_WriteLog(S, host::tagged(T, " - Source Contract Header NOT Found : " + cprNo_));
        return false;
    }
    // The file travels beside the header, never inside its statement; it is moved out of the
    // result, not copied, so that it is held once while it is sent.
    if (q.hasField("PromoImage")) file_ = q.take("PromoImage");
    statements_.clear();
    return true;
}

void PromoFileUpload::stkpdf_DeleteTargetData() {
    statements_.push_back(host::replaceDeleteSql(header_) + " ;");
}

void PromoFileUpload::stkpdf_Write_CprHdr() {
    // PromoColour goes up with the header: the delete would otherwise lose head office's.
    statements_.push_back(host::InsertBuilder(header_).sql(S.gData.vQuery1) + " ;");
    S.gData.vQuery1.close();
}

bool PromoFileUpload::stkpdf_Write_PromoImage(host::BatchTransaction& transaction) {
    // A header without a file stands at head office without one.
    if (file_.empty()) return true;
    std::vector<std::string> statement{"UPDATE STKCprHdr SET PromoImage = :imgBlob" + where_};
    std::vector<db::Parameter> params;
    params.push_back(db::Parameter{"imgBlob", std::move(file_)});
    try {
        S.gData.RemoteDB.get().execute(statement.front(), params);
        return true;
    } catch (const std::exception& e) {
        transaction.fail(statement, e);
        return false;
    }
}

bool PromoFileUpload::stkpdf_WriteTargetData() {
    host::BatchTransaction transaction(S, host::BatchTarget::HeadOffice);
    bool ok = transaction.begin() && transaction.run(statements_) && stkpdf_Write_PromoImage(transaction) &&
              transaction.commit();
    file_.clear();
    if (ok) return true;
    std::string text = host::tagged(T, " - Contract Header NOT Uploaded : " + cprNo_);
    host::svr_WriteLog(S, text);
    T.ReturnMsg = text + "\r" + S.LastErrorText;
    return false;
}

}  // namespace

bool stkpdf_Process(host::Server& S) { return PromoFileUpload(S).stkpdf_Process(); }

}  // namespace stock

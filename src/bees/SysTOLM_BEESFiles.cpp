/*
 * Sends a branch's file records out, or deletes one named file, for the push row T. Process first
 * loads the matching SysFiles rows into the shared query vMstQuery1, then the row's type picks the
 * path: the delete payload comes from T alone, while the create payload is built by walking the
 * loaded rows. The query must stay open until the build is done, so Process closes it last,
 * whatever the outcome.
 */
#include "bees/SysTOLM_BEESFiles.h"

#include "host/server/Server.h"
#include "host/writers/SqlBatch.h"
#include "platform/os/Format.h"

namespace bees {

namespace {
const char* const FilesToken = "Failed to Generate Files Bearer Token: ";
}

bool TFiles::Process() {
    // The delete needs no file row, but a branch without files has nothing to delete either.
    bool ok = LoadFiles() && runPaths({{"BEEFLD", [this] { return SendFilesDelete(BuildFilesDeletePayload()); }},
                                       {"BEEFLA", [this] {
                                            Json files = Json::array();
                                            return BuildFilesPayload(files) && SendFilesCreate(files);
                                        }}});
    S.gData.vMstQuery1.close();
    return ok;
}

bool TFiles::LoadFiles() {
    std::string sql = "SELECT * FROM SysFiles WITH (NOLOCK)\r\n WHERE [CO] = " + host::quoted(T.CO) +
                      "\r\n   AND [Branch] = " + host::quoted(T.Branch);
    if (!os::trim(T.DocNo).empty()) sql += "\r\n   AND [FileId] = " + host::quoted(T.DocNo);
    return readRows(S.gData.vMstQuery1, sql, "No Files Found to Create Payload.",
                    "SQL Error Getting Files Data [SysFiles]: ");
}

Json TFiles::BuildFilesDeletePayload() const {
    Json payload;
    payload["purpose"] = T.Text1;
    payload["filename"] = T.Text2;
    return payload;
}

// Returns false at the first row whose dates cannot be converted. files may then hold earlier
// rows, and the && in Process keeps that partial array from being sent.
bool TFiles::BuildFilesPayload(Json& files) {
    db::Query& q = S.gData.vMstQuery1;
    for (q.first(); !q.eof(); q.next()) {
        const std::string fileId = q.text("FileId");
        Json file;
        const std::string expDate = q.text("FileExpDate");
        // A blank expiry date is allowed and leaves expiresAt out; a filled one that does not
        // convert fails the row.
        if (!os::trim(expDate).empty()) {
            std::string expires;
            if (!offsetDateTime(expDate, q.text("FileExpTime"), "FileExpDate/FileExpTime of file " + fileId, expires))
                return false;
            file["expiresAt"] = expires;
        }
        file["fileName"] = q.text("FileName");
        // Starts as an object so that a file with none of the three values sends {} and not null.
        Json metadata = Json::object();
        const std::string account = q.text("Account"), tranDate = q.text("TranDate"),
                          credit = q.text("CreditBalance");
        if (!account.empty()) metadata["accountId"] = account;
        if (!tranDate.empty()) {
            // A transaction date that is no date fails this row's push, not the whole pass.
            std::string iso;
            if (!offsetDateTime(tranDate, "00:00:00", "TranDate of file " + fileId, iso)) return false;
            // Only the date part is kept: 2024-05-31T00:00:00 becomes 2024-05-31.
            metadata["date"] = iso.substr(0, 10);
        }
        if (!credit.empty()) metadata["creditBalance"] = credit;
        file["metadata"] = metadata;
        file["purpose"] = q.text("FilePurpose");
        file["title"] = q.text("FileTitle");
        file["type"] = q.text("FileType");
        file["url"] = q.text("FileUrl");
        files.push_back(file);
    }
    return true;
}

bool TFiles::SendFilesDelete(const Json& payload) {
    return send({RelayOp::DeleteFiles, FilesToken, "Files Deletion Failed: "}, payload);
}

bool TFiles::SendFilesCreate(const Json& files) {
    return send({RelayOp::CreateFiles, FilesToken, "Files Creation Failed: "}, files);
}

}  // namespace bees

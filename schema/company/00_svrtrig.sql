-- The trigger queue.
CREATE TABLE IF NOT EXISTS SVRTrig (
  RecID        INTEGER PRIMARY KEY AUTOINCREMENT,
  Status       TEXT COLLATE TSQL NOT NULL DEFAULT '0',
  CO           TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Branch       TEXT COLLATE TSQL NOT NULL DEFAULT '',
  TxTp         TEXT COLLATE TSQL NOT NULL DEFAULT '',
  StockCode    TEXT COLLATE TSQL DEFAULT '',
  LinkCode     TEXT COLLATE TSQL DEFAULT '',
  Description1 TEXT COLLATE TSQL DEFAULT '',
  PriceCode    TEXT COLLATE TSQL DEFAULT '',
  Account      TEXT COLLATE TSQL DEFAULT '',
  SubAccount   TEXT COLLATE TSQL DEFAULT '',
  DocNo        TEXT COLLATE TSQL DEFAULT '',
  TillNo       TEXT COLLATE TSQL DEFAULT '',
  Text1        TEXT COLLATE TSQL DEFAULT '',
  Text2        TEXT COLLATE TSQL DEFAULT '',
  Text3        TEXT COLLATE TSQL DEFAULT '',
  CreateDate   TEXT COLLATE TSQL DEFAULT '',
  CreateTime   TEXT COLLATE TSQL DEFAULT '',
  CreateUser   TEXT COLLATE TSQL DEFAULT '',
  CreateMacID  TEXT COLLATE TSQL DEFAULT '',
  ProcessDate  TEXT COLLATE TSQL DEFAULT '',
  ProcessTime  TEXT COLLATE TSQL DEFAULT '',
  ProcessUser  TEXT COLLATE TSQL DEFAULT '',
  ProcessMacID TEXT COLLATE TSQL DEFAULT '',
  ReturnMsg    TEXT COLLATE TSQL DEFAULT '',
  SAPRetnCode  TEXT COLLATE TSQL DEFAULT '',
  SAPRetnMsg   TEXT COLLATE TSQL DEFAULT '',
  SAPKey       TEXT COLLATE TSQL DEFAULT '',
  RetryCnt     INTEGER DEFAULT 0,
  APIRequest   TEXT COLLATE TSQL DEFAULT '',
  APIResponse  TEXT COLLATE TSQL DEFAULT ''
);
-- The claim and the read look for one company and branch by status; the read also by
-- process number. Without these the queue is scanned whole on every cycle.
CREATE INDEX IF NOT EXISTS SVRTrig_Claim ON SVRTrig (CO, Branch, Status, TxTp);
CREATE INDEX IF NOT EXISTS SVRTrig_Process ON SVRTrig (ProcessMacID);
-- The voucher check looks up the rows that routed the documents of one number.
CREATE INDEX IF NOT EXISTS SVRTrig_Routing ON SVRTrig (DocNo, TxTp);

-- The document-number counters behind EXEC VORLANE_GENERATE_NUMBER.
CREATE TABLE IF NOT EXISTS SYSNumbers (
  CO         TEXT COLLATE TSQL NOT NULL,
  Branch     TEXT COLLATE TSQL NOT NULL,
  Module     TEXT COLLATE TSQL NOT NULL,
  TxType     TEXT COLLATE TSQL NOT NULL,
  LastNumber INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (CO, Branch, Module, TxType)
);

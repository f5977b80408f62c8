-- The debtor master of a company and its addresses, kept under the debtor share branch.

CREATE TABLE IF NOT EXISTS DEBMaster (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  CO             TEXT COLLATE TSQL DEFAULT '',
  Branch         TEXT COLLATE TSQL DEFAULT '',
  Account        TEXT COLLATE TSQL DEFAULT '',
  Name           TEXT COLLATE TSQL DEFAULT '',
  TradeName      TEXT COLLATE TSQL DEFAULT '',
  Contact        TEXT COLLATE TSQL DEFAULT '',
  Telephone      TEXT COLLATE TSQL DEFAULT '',
  Telephone2     TEXT COLLATE TSQL DEFAULT '',
  CellPhone      TEXT COLLATE TSQL DEFAULT '',
  Fax            TEXT COLLATE TSQL DEFAULT '',
  Email          TEXT COLLATE TSQL DEFAULT '',
  VATNumber      TEXT COLLATE TSQL DEFAULT '',
  VATIndicator   TEXT COLLATE TSQL DEFAULT '',
  SalesRep       TEXT COLLATE TSQL DEFAULT '',
  PriceCat       TEXT COLLATE TSQL DEFAULT '',
  Area           TEXT COLLATE TSQL DEFAULT '',
  MonthEnd       INTEGER DEFAULT 0,
  TermFromValue  INTEGER DEFAULT 0,
  Status         TEXT COLLATE TSQL DEFAULT '',
  BEESAccountId  TEXT COLLATE TSQL DEFAULT '',
  GroupCode      TEXT COLLATE TSQL DEFAULT '',
  InterCompany   TEXT COLLATE TSQL DEFAULT '',
  ICCompanyCode  TEXT COLLATE TSQL DEFAULT '',
  ICBranchCode   TEXT COLLATE TSQL DEFAULT '',
  BEESInd        TEXT COLLATE TSQL DEFAULT '',
  TermFrom       TEXT COLLATE TSQL DEFAULT '',
  TermFromType   TEXT COLLATE TSQL DEFAULT '',
  CreditLimit    NUMERIC DEFAULT 0,
  TempCRLimit    NUMERIC DEFAULT 0,
  TempCRLimitDate TEXT COLLATE TSQL DEFAULT '',
  Balance        NUMERIC DEFAULT 0,
  LimitChk       TEXT COLLATE TSQL DEFAULT '',
  CreateDate     TEXT COLLATE TSQL DEFAULT '',
  CreateTime     TEXT COLLATE TSQL DEFAULT '',
  LicenseNo      TEXT COLLATE TSQL DEFAULT '',
  LicenseExpDate TEXT COLLATE TSQL DEFAULT '',
  LicenseDescription TEXT COLLATE TSQL DEFAULT '',
  LicenseType    TEXT COLLATE TSQL DEFAULT '',
  Channel        TEXT COLLATE TSQL DEFAULT '',
  DefBranch      TEXT COLLATE TSQL DEFAULT '',
  Region         TEXT COLLATE TSQL DEFAULT '',
  Route          TEXT COLLATE TSQL DEFAULT '',
  DeliveryScheduleId TEXT COLLATE TSQL DEFAULT '',
  HasEmptiesLoan TEXT COLLATE TSQL DEFAULT '',
  Interest       TEXT COLLATE TSQL DEFAULT '',
  CustOrderNo    TEXT COLLATE TSQL DEFAULT '',
  PayMthd        TEXT COLLATE TSQL DEFAULT '',
  PickupAllowed  TEXT COLLATE TSQL DEFAULT '',
  CostPlus       NUMERIC DEFAULT 0,
  Category       TEXT COLLATE TSQL DEFAULT '',
  Category2      TEXT COLLATE TSQL DEFAULT '',
  ReasonCode     TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS DEBMaster_Key ON DEBMaster (CO, Branch, Account);

-- A debtor's addresses; BillingAddr and ShippingAddr (Y/N) mark the billing and the delivery address.
CREATE TABLE IF NOT EXISTS DEBMstAddresses (
  RecID         INTEGER PRIMARY KEY AUTOINCREMENT,
  CO            TEXT COLLATE TSQL DEFAULT '',
  Branch        TEXT COLLATE TSQL DEFAULT '',
  Account       TEXT COLLATE TSQL DEFAULT '',
  BillingAddr   TEXT COLLATE TSQL DEFAULT '',
  ShippingAddr  TEXT COLLATE TSQL DEFAULT '',
  Address1      TEXT COLLATE TSQL DEFAULT '',
  Address2      TEXT COLLATE TSQL DEFAULT '',
  Address3      TEXT COLLATE TSQL DEFAULT '',
  Address4      TEXT COLLATE TSQL DEFAULT '',
  Telephone     TEXT COLLATE TSQL DEFAULT '',
  CellPhone     TEXT COLLATE TSQL DEFAULT '',
  CityCode      TEXT COLLATE TSQL DEFAULT '',
  Latitude      TEXT COLLATE TSQL DEFAULT '',
  Longitude     TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS DEBMstAddresses_Key ON DEBMstAddresses (CO, Branch, Account);

-- A debtor's contact people; Title "MAIN" marks the sales representatives.
CREATE TABLE IF NOT EXISTS DEBContacts (
  RecID      INTEGER PRIMARY KEY AUTOINCREMENT,
  CO         TEXT COLLATE TSQL DEFAULT '',
  Branch     TEXT COLLATE TSQL DEFAULT '',
  Account    TEXT COLLATE TSQL DEFAULT '',
  Title      TEXT COLLATE TSQL DEFAULT '',
  Name       TEXT COLLATE TSQL DEFAULT '',
  Email      TEXT COLLATE TSQL DEFAULT '',
  Cellphone  TEXT COLLATE TSQL DEFAULT '',
  Telephone  TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS DEBContacts_Key ON DEBContacts (CO, Branch, Account, Title);

-- Manual debtor documents (invoices and credit notes raised by hand) and their general-ledger
-- splits, keyed by CO, Branch, TxTp, Account and DocNo.
CREATE TABLE IF NOT EXISTS DEBDocHdr (
  RecID           INTEGER PRIMARY KEY AUTOINCREMENT,
  CO              TEXT COLLATE TSQL DEFAULT '',
  Branch          TEXT COLLATE TSQL DEFAULT '',
  TxTp            TEXT COLLATE TSQL DEFAULT '',
  DocNo           TEXT COLLATE TSQL DEFAULT '',
  Account         TEXT COLLATE TSQL DEFAULT '',
  MainAccount     TEXT COLLATE TSQL DEFAULT '',
  SourceBranch    TEXT COLLATE TSQL DEFAULT '',
  TranDate        TEXT COLLATE TSQL DEFAULT '',
  DocumentRef     TEXT COLLATE TSQL DEFAULT '',
  DocumentDate    TEXT COLLATE TSQL DEFAULT '',
  PayDueDate      TEXT COLLATE TSQL DEFAULT '',
  Reference       TEXT COLLATE TSQL DEFAULT '',
  Details         TEXT COLLATE TSQL DEFAULT '',
  VATIndicator    TEXT COLLATE TSQL DEFAULT '',
  VATCode         TEXT COLLATE TSQL DEFAULT '',
  VATRate         NUMERIC DEFAULT 0,
  AmountExcl      NUMERIC DEFAULT 0,
  AmountIncl      NUMERIC DEFAULT 0,
  AmountVAT       NUMERIC DEFAULT 0,
  Discount        NUMERIC DEFAULT 0,
  DiscountVAT     NUMERIC DEFAULT 0,
  DiscountVATRate NUMERIC DEFAULT 0,
  Allocated       NUMERIC DEFAULT 0,
  Notes           TEXT COLLATE TSQL DEFAULT '',
  Status          TEXT COLLATE TSQL DEFAULT '',
  DTODate         TEXT COLLATE TSQL DEFAULT '',
  DTOTime         TEXT COLLATE TSQL DEFAULT '',
  DTOUser         TEXT COLLATE TSQL DEFAULT '',
  DTOMacID        TEXT COLLATE TSQL DEFAULT '',
  AuthDate        TEXT COLLATE TSQL DEFAULT '',
  AuthTime        TEXT COLLATE TSQL DEFAULT '',
  AuthUser        TEXT COLLATE TSQL DEFAULT '',
  AuthMacID       TEXT COLLATE TSQL DEFAULT '',
  GLSplitNo       INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS DEBDocHdr_Key ON DEBDocHdr (CO, Branch, TxTp, Account, DocNo);

CREATE TABLE IF NOT EXISTS DEBDocSplitGL (
  RecID           INTEGER PRIMARY KEY AUTOINCREMENT,
  CO              TEXT COLLATE TSQL DEFAULT '',
  Branch          TEXT COLLATE TSQL DEFAULT '',
  TxTp            TEXT COLLATE TSQL DEFAULT '',
  DocNo           TEXT COLLATE TSQL DEFAULT '',
  Account         TEXT COLLATE TSQL DEFAULT '',
  GLSplitNo       INTEGER DEFAULT 0,
  GLAccNo         INTEGER DEFAULT 0,
  GLSubAccNo      INTEGER DEFAULT 0,
  GLAccDesc       TEXT COLLATE TSQL DEFAULT '',
  VATAmount       NUMERIC DEFAULT 0,
  SourceBranch    TEXT COLLATE TSQL DEFAULT '',
  Details         TEXT COLLATE TSQL DEFAULT '',
  AmountExcl      NUMERIC DEFAULT 0,
  AmountIncl      NUMERIC DEFAULT 0,
  VATCode         TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS DEBDocSplitGL_Key ON DEBDocSplitGL (CO, Branch, TxTp, Account, DocNo);

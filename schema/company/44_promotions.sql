-- Promotions: contract pricing (header, item lines, debtors, loyalty categories), combo and
-- variant promotions and the quick-scan button lists. Head office and stores share the layout;
-- columns are in the order the server writes them. Every promotion is found by company, branch
-- and its number, so each table has that index.

-- A contract-pricing promotion, with the picture or document file the tills show for it.
CREATE TABLE IF NOT EXISTS STKCprHdr (
  RecID             INTEGER PRIMARY KEY AUTOINCREMENT,
  CO                TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Branch            TEXT COLLATE TSQL NOT NULL DEFAULT '',
  CprNo             TEXT COLLATE TSQL DEFAULT '',
  Description       TEXT COLLATE TSQL DEFAULT '',
  FromDate          TEXT COLLATE TSQL DEFAULT '',
  ToDate            TEXT COLLATE TSQL DEFAULT '',
  CprType           TEXT COLLATE TSQL DEFAULT '',
  Scale             TEXT COLLATE TSQL DEFAULT '',
  PriceRule         TEXT COLLATE TSQL DEFAULT '',
  VIPProgressLevel  TEXT COLLATE TSQL DEFAULT '',
  DTODate           TEXT COLLATE TSQL DEFAULT '',
  DTOTime           TEXT COLLATE TSQL DEFAULT '',
  DTOUser           TEXT COLLATE TSQL DEFAULT '',
  DTOMacID          TEXT COLLATE TSQL DEFAULT '',
  Source            TEXT COLLATE TSQL DEFAULT '',
  OnlineRange       TEXT COLLATE TSQL DEFAULT '',
  Status            TEXT COLLATE TSQL DEFAULT '',
  PromoColour       TEXT COLLATE TSQL DEFAULT '',
  PromoImage        BLOB
);
CREATE INDEX IF NOT EXISTS STKCprHdr_Key ON STKCprHdr (CO, Branch, CprNo);

-- The item lines of a contract.
CREATE TABLE IF NOT EXISTS STKCprDet (
  RecID             INTEGER PRIMARY KEY AUTOINCREMENT,
  CO                TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Branch            TEXT COLLATE TSQL NOT NULL DEFAULT '',
  CprNo             TEXT COLLATE TSQL DEFAULT '',
  StockCode         TEXT COLLATE TSQL DEFAULT '',
  LinkCode          TEXT COLLATE TSQL DEFAULT '',
  Description1      TEXT COLLATE TSQL DEFAULT '',
  FromQty           NUMERIC DEFAULT 0,
  ToQty             NUMERIC DEFAULT 0,
  PrCode            TEXT COLLATE TSQL DEFAULT '',
  DiscountPerc      NUMERIC DEFAULT 0,
  PriceExcl         NUMERIC DEFAULT 0,
  PriceIncl         NUMERIC DEFAULT 0,
  MinBuy            NUMERIC DEFAULT 0,
  MaxQty            NUMERIC DEFAULT 0,
  FreeStockCode     TEXT COLLATE TSQL DEFAULT '',
  FreeLinkCode      TEXT COLLATE TSQL DEFAULT '',
  FreeDescription1  TEXT COLLATE TSQL DEFAULT '',
  FreeQty           NUMERIC DEFAULT 0,
  FreePer           NUMERIC DEFAULT 0,
  LastCostExcl      NUMERIC DEFAULT 0,
  LastCostIncl      NUMERIC DEFAULT 0,
  AvgCostExcl       NUMERIC DEFAULT 0,
  AvgCostIncl       NUMERIC DEFAULT 0,
  BuyCostExcl       NUMERIC DEFAULT 0,
  BuyCostIncl       NUMERIC DEFAULT 0,
  RebAmnt           NUMERIC DEFAULT 0,
  SalesQty          NUMERIC DEFAULT 0,
  SalesExcl         NUMERIC DEFAULT 0,
  SalesIncl         NUMERIC DEFAULT 0,
  SalesCostExcl     NUMERIC DEFAULT 0,
  SalesProfit       NUMERIC DEFAULT 0,
  SalesVAT          NUMERIC DEFAULT 0,
  SalesRebate       NUMERIC DEFAULT 0,
  PageNo            INTEGER DEFAULT 0,
  SpotNo            TEXT COLLATE TSQL DEFAULT '',
  ScaleRange        TEXT COLLATE TSQL DEFAULT '',
  Units             INTEGER DEFAULT 0,
  VATCode           TEXT COLLATE TSQL DEFAULT '',
  ProductionDate    TEXT COLLATE TSQL DEFAULT '',
  DealRangeDays     INTEGER DEFAULT 0,
  LoyaltyPnts       INTEGER DEFAULT 0,
  PriceDiscount     NUMERIC DEFAULT 0,
  VoucherDiscount   NUMERIC DEFAULT 0,
  SpifPromo         TEXT COLLATE TSQL DEFAULT '',
  SpifAmount        NUMERIC DEFAULT 0,
  SellBelowCost     TEXT COLLATE TSQL DEFAULT '',
  DTODate           TEXT COLLATE TSQL DEFAULT '',
  DTOTime           TEXT COLLATE TSQL DEFAULT '',
  DTOUser           TEXT COLLATE TSQL DEFAULT '',
  DTOMacID          TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS STKCprDet_Key ON STKCprDet (CO, Branch, CprNo);

-- The debtor accounts a contract applies to.
CREATE TABLE IF NOT EXISTS STKCprDeb (
  RecID             INTEGER PRIMARY KEY AUTOINCREMENT,
  CO                TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Branch            TEXT COLLATE TSQL NOT NULL DEFAULT '',
  CprNo             TEXT COLLATE TSQL DEFAULT '',
  Account           TEXT COLLATE TSQL DEFAULT '',
  Name              TEXT COLLATE TSQL DEFAULT '',
  DTODate           TEXT COLLATE TSQL DEFAULT '',
  DTOTime           TEXT COLLATE TSQL DEFAULT '',
  DTOUser           TEXT COLLATE TSQL DEFAULT '',
  DTOMacID          TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS STKCprDeb_Key ON STKCprDeb (CO, Branch, CprNo);

-- The loyalty categories a contract applies to.
CREATE TABLE IF NOT EXISTS STKCprVIPCats (
  RecID             INTEGER PRIMARY KEY AUTOINCREMENT,
  CO                TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Branch            TEXT COLLATE TSQL NOT NULL DEFAULT '',
  CPRNo             TEXT COLLATE TSQL DEFAULT '',
  VIPCatCode        TEXT COLLATE TSQL DEFAULT '',
  Description       TEXT COLLATE TSQL DEFAULT '',
  DTODate           TEXT COLLATE TSQL DEFAULT '',
  DTOTime           TEXT COLLATE TSQL DEFAULT '',
  DTOUser           TEXT COLLATE TSQL DEFAULT '',
  DTOMacID          TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS STKCprVIPCats_Key ON STKCprVIPCats (CO, Branch, CPRNo);

-- A combo promotion: a set of items sold together at one price.
CREATE TABLE IF NOT EXISTS STKComboHdr (
  RecID             INTEGER PRIMARY KEY AUTOINCREMENT,
  CO                TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Branch            TEXT COLLATE TSQL NOT NULL DEFAULT '',
  ComboNo           INTEGER DEFAULT 0,
  Description       TEXT COLLATE TSQL DEFAULT '',
  FromDate          TEXT COLLATE TSQL DEFAULT '',
  ToDate            TEXT COLLATE TSQL DEFAULT '',
  SellExcl          NUMERIC DEFAULT 0,
  SellIncl          NUMERIC DEFAULT 0,
  CostExcl          NUMERIC DEFAULT 0,
  CostIncl          NUMERIC DEFAULT 0,
  DefSellExcl       NUMERIC DEFAULT 0,
  DefSellIncl       NUMERIC DEFAULT 0,
  MaxCust           INTEGER DEFAULT 0,
  Status            TEXT COLLATE TSQL DEFAULT '',
  CostOverride      TEXT COLLATE TSQL DEFAULT '',
  PromoColour       TEXT COLLATE TSQL DEFAULT '',
  DTODate           TEXT COLLATE TSQL DEFAULT '',
  DTOTime           TEXT COLLATE TSQL DEFAULT '',
  DTOUser           TEXT COLLATE TSQL DEFAULT '',
  DTOMacID          TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS STKComboHdr_Key ON STKComboHdr (CO, Branch, ComboNo);

-- The lines of a combo: an item or a variant, and a quantity.
CREATE TABLE IF NOT EXISTS STKComboDet (
  RecID             INTEGER PRIMARY KEY AUTOINCREMENT,
  CO                TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Branch            TEXT COLLATE TSQL NOT NULL DEFAULT '',
  ComboNo           INTEGER DEFAULT 0,
  StockCode         TEXT COLLATE TSQL DEFAULT '',
  LinkCode          TEXT COLLATE TSQL DEFAULT '',
  VariantCode       TEXT COLLATE TSQL DEFAULT '',
  Description       TEXT COLLATE TSQL DEFAULT '',
  Quantity          NUMERIC DEFAULT 0,
  CostExcl          NUMERIC DEFAULT 0,
  CostIncl          NUMERIC DEFAULT 0,
  TotCostExcl       NUMERIC DEFAULT 0,
  TotCostIncl       NUMERIC DEFAULT 0,
  PercOfTotal       NUMERIC DEFAULT 0,
  SellExcl          NUMERIC DEFAULT 0,
  SellIncl          NUMERIC DEFAULT 0,
  TotalExcl         NUMERIC DEFAULT 0,
  TotalIncl         NUMERIC DEFAULT 0,
  DefSellExcl       NUMERIC DEFAULT 0,
  DefSellIncl       NUMERIC DEFAULT 0,
  CostOverride      TEXT COLLATE TSQL DEFAULT '',
  OverCostExcl      NUMERIC DEFAULT 0,
  OverCostIncl      NUMERIC DEFAULT 0,
  DTODate           TEXT COLLATE TSQL DEFAULT '',
  DTOTime           TEXT COLLATE TSQL DEFAULT '',
  DTOUser           TEXT COLLATE TSQL DEFAULT '',
  DTOMacID          TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS STKComboDet_Key ON STKComboDet (CO, Branch, ComboNo);

-- A variant promotion: quantity-break prices per variant.
CREATE TABLE IF NOT EXISTS STKVarPromHdr (
  RecID             INTEGER PRIMARY KEY AUTOINCREMENT,
  CO                TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Branch            TEXT COLLATE TSQL NOT NULL DEFAULT '',
  VarPromNo         INTEGER DEFAULT 0,
  Description       TEXT COLLATE TSQL DEFAULT '',
  FromDate          TEXT COLLATE TSQL DEFAULT '',
  ToDate            TEXT COLLATE TSQL DEFAULT '',
  VIPProgressLevel  TEXT COLLATE TSQL DEFAULT '',
  PromoColour       TEXT COLLATE TSQL DEFAULT '',
  DTODate           TEXT COLLATE TSQL DEFAULT '',
  DTOTime           TEXT COLLATE TSQL DEFAULT '',
  DTOUser           TEXT COLLATE TSQL DEFAULT '',
  DTOMacID          TEXT COLLATE TSQL DEFAULT '',
  VarPromType       TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS STKVarPromHdr_Key ON STKVarPromHdr (CO, Branch, VarPromNo);

-- The variant and quantity bands of a variant promotion.
CREATE TABLE IF NOT EXISTS STKVarPromDet (
  RecID             INTEGER PRIMARY KEY AUTOINCREMENT,
  CO                TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Branch            TEXT COLLATE TSQL NOT NULL DEFAULT '',
  VarPromNo         INTEGER DEFAULT 0,
  VariantCode       TEXT COLLATE TSQL DEFAULT '',
  FromQty           NUMERIC DEFAULT 0,
  ToQty             NUMERIC DEFAULT 0,
  PriceCode         TEXT COLLATE TSQL DEFAULT '',
  Excl              NUMERIC DEFAULT 0,
  Incl              NUMERIC DEFAULT 0,
  VATCode           TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS STKVarPromDet_Key ON STKVarPromDet (CO, Branch, VarPromNo);

-- The quick-scan buttons of a branch's tills.
CREATE TABLE IF NOT EXISTS STKQuickScan (
  RecID             INTEGER PRIMARY KEY AUTOINCREMENT,
  CO                TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Branch            TEXT COLLATE TSQL NOT NULL DEFAULT '',
  ButtonSeq         INTEGER DEFAULT 0,
  StockCode         TEXT COLLATE TSQL DEFAULT '',
  LinkCode          TEXT COLLATE TSQL DEFAULT '',
  Description1      TEXT COLLATE TSQL DEFAULT '',
  ShortName         TEXT COLLATE TSQL DEFAULT '',
  ImageIndex        INTEGER DEFAULT 0,
  Quantity          NUMERIC DEFAULT 0,
  SplitCode         INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS STKQuickScan_Key ON STKQuickScan (CO, Branch);

-- The accounts of an unavailable-assortment (items that those accounts may not order).
CREATE TABLE IF NOT EXISTS STKAssortUnavailDeb (
  RecID        INTEGER PRIMARY KEY AUTOINCREMENT,
  CO           TEXT COLLATE TSQL DEFAULT '',
  Branch       TEXT COLLATE TSQL DEFAULT '',
  AssortmentNo TEXT COLLATE TSQL DEFAULT '',
  Account      TEXT COLLATE TSQL DEFAULT ''
);

-- The items of an unavailable-assortment.
CREATE TABLE IF NOT EXISTS STKAssortUnavailDet (
  RecID        INTEGER PRIMARY KEY AUTOINCREMENT,
  CO           TEXT COLLATE TSQL DEFAULT '',
  Branch       TEXT COLLATE TSQL DEFAULT '',
  AssortmentNo TEXT COLLATE TSQL DEFAULT '',
  StockCode    TEXT COLLATE TSQL DEFAULT '',
  LinkCode     TEXT COLLATE TSQL DEFAULT ''
);

-- Documents of the business that BEES keeps (statements, terms), with their expiry and metadata.
CREATE TABLE IF NOT EXISTS SysFiles (
  RecID         INTEGER PRIMARY KEY AUTOINCREMENT,
  CO            TEXT COLLATE TSQL DEFAULT '',
  Branch        TEXT COLLATE TSQL DEFAULT '',
  FileId        TEXT COLLATE TSQL DEFAULT '',
  FileName      TEXT COLLATE TSQL DEFAULT '',
  FileTitle     TEXT COLLATE TSQL DEFAULT '',
  FilePurpose   TEXT COLLATE TSQL DEFAULT '',
  FileType      TEXT COLLATE TSQL DEFAULT '',
  FileUrl       TEXT COLLATE TSQL DEFAULT '',
  FileExpDate   TEXT COLLATE TSQL DEFAULT '',
  FileExpTime   TEXT COLLATE TSQL DEFAULT '',
  Account       TEXT COLLATE TSQL DEFAULT '',
  TranDate      TEXT COLLATE TSQL DEFAULT '',
  CreditBalance TEXT COLLATE TSQL DEFAULT ''
);

-- The debtor accounts a variant promotion applies to.
CREATE TABLE IF NOT EXISTS STKVarPromDeb (
  RecID     INTEGER PRIMARY KEY AUTOINCREMENT,
  CO        TEXT COLLATE TSQL DEFAULT '',
  Branch    TEXT COLLATE TSQL DEFAULT '',
  VarPromNo INTEGER DEFAULT 0,
  Account   TEXT COLLATE TSQL DEFAULT ''
);

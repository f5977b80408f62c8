-- The global stock master family: the group-wide item master, its prices, per-item lists and
-- reference tables of a company that runs in global stock master mode. None of them has a
-- company or branch column; head office and every store of the group hold one copy each, and
-- the downloads keep the store's copy in step. Each table has an index on the key its
-- download reads, probes or deletes by.
--
-- The item posting groups (STKMstGLPostGroup) are kept per company and downloaded in both
-- stock master modes; they live here with the download that writes them.

-- Items: one row per stock code and link code, 200 columns.
CREATE TABLE IF NOT EXISTS GSMMaster (
  RecID            INTEGER PRIMARY KEY AUTOINCREMENT,
  StockCode        TEXT COLLATE TSQL NOT NULL DEFAULT '',
  LinkCode         TEXT COLLATE TSQL NOT NULL DEFAULT '',
  StockType        TEXT COLLATE TSQL DEFAULT '',
  Description1     TEXT COLLATE TSQL DEFAULT '',
  Description2     TEXT COLLATE TSQL DEFAULT '',
  VATCode          TEXT COLLATE TSQL DEFAULT '',
  CustomVATRate    REAL DEFAULT 0,
  DeptCode         TEXT COLLATE TSQL DEFAULT '',
  SubDept          TEXT COLLATE TSQL DEFAULT '',
  Category1        TEXT COLLATE TSQL DEFAULT '',
  Category2        TEXT COLLATE TSQL DEFAULT '',
  Category3        TEXT COLLATE TSQL DEFAULT '',
  Category4        TEXT COLLATE TSQL DEFAULT '',
  Supplier         TEXT COLLATE TSQL DEFAULT '',
  SuppCode         TEXT COLLATE TSQL DEFAULT '',
  Barcode          TEXT COLLATE TSQL DEFAULT '',
  Variant          TEXT COLLATE TSQL DEFAULT '',
  Units            INTEGER DEFAULT 0,
  Singles          INTEGER DEFAULT 0,
  PackCase         INTEGER DEFAULT 0,
  CasePall         INTEGER DEFAULT 0,
  LoyaltyPnts      INTEGER DEFAULT 0,
  PackSize         TEXT COLLATE TSQL DEFAULT '',
  Weight           REAL DEFAULT 0,
  TareWeight       REAL DEFAULT 0,
  ItemLength       REAL DEFAULT 0,
  ItemBreadth      REAL DEFAULT 0,
  ItemHeight       REAL DEFAULT 0,
  SerialTrack      TEXT COLLATE TSQL DEFAULT '',
  LinkedSerial     TEXT COLLATE TSQL DEFAULT '',
  KitFunction      TEXT COLLATE TSQL DEFAULT '',
  NegativeQty      TEXT COLLATE TSQL DEFAULT '',
  ReportingItem    TEXT COLLATE TSQL DEFAULT '',
  PurchaseItem     TEXT COLLATE TSQL DEFAULT '',
  SaleItem         TEXT COLLATE TSQL DEFAULT '',
  Inventoryitem    TEXT COLLATE TSQL DEFAULT '',
  PalletItem       TEXT COLLATE TSQL DEFAULT '',
  PrintLabel       TEXT COLLATE TSQL DEFAULT '',
  SaleGroup        TEXT COLLATE TSQL DEFAULT '',
  SplitCodeItem    TEXT COLLATE TSQL DEFAULT '',
  MiscGP           REAL DEFAULT 0,
  QtyDecimal       INTEGER DEFAULT 0,
  CostDecimal      INTEGER DEFAULT 0,
  SellDecimal      INTEGER DEFAULT 0,
  SQMBox           REAL DEFAULT 0,
  SizeItem         TEXT COLLATE TSQL DEFAULT '',
  FabricItem       TEXT COLLATE TSQL DEFAULT '',
  TileItem         TEXT COLLATE TSQL DEFAULT '',
  TileBatchTrack   TEXT COLLATE TSQL DEFAULT '',
  TileSize         TEXT COLLATE TSQL DEFAULT '',
  TileGrade        TEXT COLLATE TSQL DEFAULT '',
  SCTemplate       TEXT COLLATE TSQL DEFAULT '',
  LengthColor      INTEGER DEFAULT 0,
  LengthSize       INTEGER DEFAULT 0,
  Descriptions     TEXT COLLATE TSQL DEFAULT '',
  Food             TEXT COLLATE TSQL DEFAULT '',
  KVI              TEXT COLLATE TSQL DEFAULT '',
  DivertCode       TEXT COLLATE TSQL DEFAULT '',
  ScaleType        TEXT COLLATE TSQL DEFAULT '',
  ScaleItem        TEXT COLLATE TSQL DEFAULT '',
  ScalePrice       TEXT COLLATE TSQL DEFAULT '',
  Status           TEXT COLLATE TSQL DEFAULT '',
  WeightedItem     TEXT COLLATE TSQL DEFAULT '',
  WTCaseStart      INTEGER DEFAULT 0,
  WTCaseLength     INTEGER DEFAULT 0,
  WTCaseFactor     INTEGER DEFAULT 0,
  LastRecvSupp     TEXT COLLATE TSQL DEFAULT '',
  LastCostExcl     REAL DEFAULT 0,
  LastCostIncl     REAL DEFAULT 0,
  AvgCostExcl      REAL DEFAULT 0,
  AvgCostIncl      REAL DEFAULT 0,
  BuyCostExcl      REAL DEFAULT 0,
  BuyCostIncl      REAL DEFAULT 0,
  ListCostExcl     REAL DEFAULT 0,
  ListCostIncl     REAL DEFAULT 0,
  BaseCostExcl     REAL DEFAULT 0,
  BaseCostIncl     REAL DEFAULT 0,
  CostPlusExcl     REAL DEFAULT 0,
  CostPlusIncl     REAL DEFAULT 0,
  CostCode         TEXT COLLATE TSQL DEFAULT '',
  Property01       TEXT COLLATE TSQL DEFAULT '',
  Property02       TEXT COLLATE TSQL DEFAULT '',
  Property03       TEXT COLLATE TSQL DEFAULT '',
  Property04       TEXT COLLATE TSQL DEFAULT '',
  Property05       TEXT COLLATE TSQL DEFAULT '',
  Property06       TEXT COLLATE TSQL DEFAULT '',
  Property07       TEXT COLLATE TSQL DEFAULT '',
  Property08       TEXT COLLATE TSQL DEFAULT '',
  Property09       TEXT COLLATE TSQL DEFAULT '',
  Property10       TEXT COLLATE TSQL DEFAULT '',
  SugSell          REAL DEFAULT 0,
  ReOrderType      TEXT COLLATE TSQL DEFAULT '',
  DTODate          TEXT COLLATE TSQL DEFAULT '',
  DTOTime          TEXT COLLATE TSQL DEFAULT '',
  DTOUser          TEXT COLLATE TSQL DEFAULT '',
  DTOMacID         TEXT COLLATE TSQL DEFAULT '',
  Manufacturer     TEXT COLLATE TSQL DEFAULT '',
  GLSalesAcc       TEXT COLLATE TSQL DEFAULT '',
  GLExpenseAcc     TEXT COLLATE TSQL DEFAULT '',
  GLPostGroup      TEXT COLLATE TSQL DEFAULT '',
  CustomsGroup     TEXT COLLATE TSQL DEFAULT '',
  CustomsRate      REAL DEFAULT 0,
  PurCardRule      TEXT COLLATE TSQL DEFAULT '',
  PurCardPrty      INTEGER DEFAULT 0,
  AverageSTK       INTEGER DEFAULT 0,
  DCItem           TEXT COLLATE TSQL DEFAULT '',
  ForeignBuyCost   REAL DEFAULT 0,
  ForeignCCY       TEXT COLLATE TSQL DEFAULT '',
  TDSS             TEXT COLLATE TSQL DEFAULT '',
  SeasonCode       TEXT COLLATE TSQL DEFAULT '',
  ChangeSelling    TEXT COLLATE TSQL DEFAULT '',
  KitPrint         TEXT COLLATE TSQL DEFAULT '',
  KitBuildPer      INTEGER DEFAULT 0,
  ItemID           INTEGER DEFAULT 0,
  Frequency        TEXT COLLATE TSQL DEFAULT '',
  OrdCase          TEXT COLLATE TSQL DEFAULT '',
  Express          TEXT COLLATE TSQL DEFAULT '',
  IgnorePallet     TEXT COLLATE TSQL DEFAULT '',
  BinLocation      TEXT COLLATE TSQL DEFAULT '',
  RebateAvgExcl    REAL DEFAULT 0,
  RebateLastExcl   REAL DEFAULT 0,
  PromfDate        TEXT COLLATE TSQL DEFAULT '',
  PromtDate        TEXT COLLATE TSQL DEFAULT '',
  PromfTime        TEXT COLLATE TSQL DEFAULT '',
  PromtTime        TEXT COLLATE TSQL DEFAULT '',
  PromMaxQty       REAL DEFAULT 0,
  PromQtySold      REAL DEFAULT 0,
  PromMCust        REAL DEFAULT 0,
  PromPerm         TEXT COLLATE TSQL DEFAULT '',
  MinQty           REAL DEFAULT 0,
  MaxQty           REAL DEFAULT 0,
  CreateDate       TEXT COLLATE TSQL DEFAULT '',
  CreateTime       TEXT COLLATE TSQL DEFAULT '',
  CreateUser       TEXT COLLATE TSQL DEFAULT '',
  CreateMacID      TEXT COLLATE TSQL DEFAULT '',
  DefaultWH        TEXT COLLATE TSQL DEFAULT '',
  BestBeforeCode   TEXT COLLATE TSQL DEFAULT '',
  LastCountedDate  TEXT COLLATE TSQL DEFAULT '',
  LastSaleDate     TEXT COLLATE TSQL DEFAULT '',
  LeadTimeDays     INTEGER DEFAULT 0,
  StockTakeDate    TEXT COLLATE TSQL DEFAULT '',
  Template         TEXT COLLATE TSQL DEFAULT '',
  SellBelowCost    TEXT COLLATE TSQL DEFAULT '',
  ExclGRVDisc      TEXT COLLATE TSQL DEFAULT '',
  Version          TEXT COLLATE TSQL DEFAULT '',
  TelPlate         TEXT COLLATE TSQL DEFAULT '',
  BCAdjFactor      REAL DEFAULT 0,
  BCAdjFrom        TEXT COLLATE TSQL DEFAULT '',
  BCAdjTo          TEXT COLLATE TSQL DEFAULT '',
  BCPriceIncr      TEXT COLLATE TSQL DEFAULT '',
  BCAdjFactorPerc  REAL DEFAULT 0,
  BCAdjFactorVal   REAL DEFAULT 0,
  Description3     TEXT COLLATE TSQL DEFAULT '',
  AvgSalesQty      REAL DEFAULT 0,
  OutSesnOrd       TEXT COLLATE TSQL DEFAULT '',
  DefaultGP        REAL DEFAULT 0,
  AllowReturns     TEXT COLLATE TSQL DEFAULT '',
  OnlineRange      TEXT COLLATE TSQL DEFAULT '',
  VirtualCard      TEXT COLLATE TSQL DEFAULT '',
  UNIPin           TEXT COLLATE TSQL DEFAULT '',
  DispatchItem     TEXT COLLATE TSQL DEFAULT '',
  DispatchWH       TEXT COLLATE TSQL DEFAULT '',
  SellByDays       INTEGER DEFAULT 0,
  ShelfLifeDays    INTEGER DEFAULT 0,
  OEMNumber        TEXT COLLATE TSQL DEFAULT '',
  KitCostDesc1     TEXT COLLATE TSQL DEFAULT '',
  KitCostDesc2     TEXT COLLATE TSQL DEFAULT '',
  KitCostDesc3     TEXT COLLATE TSQL DEFAULT '',
  KitCost1         REAL DEFAULT 0,
  KitCost2         REAL DEFAULT 0,
  KitCost3         REAL DEFAULT 0,
  KitCostFactor    REAL DEFAULT 0,
  KitWastePerc     REAL DEFAULT 0,
  KitWeightTol     REAL DEFAULT 0,
  Notes            TEXT COLLATE TSQL DEFAULT '',
  ExpressItem      TEXT COLLATE TSQL DEFAULT '',
  BinLocMax        REAL DEFAULT 0,
  BinLocRate       REAL DEFAULT 0,
  OnlineURL        TEXT COLLATE TSQL DEFAULT '',
  WooID            INTEGER DEFAULT 0,
  AutoPurOrder     TEXT COLLATE TSQL DEFAULT '',
  BOMItem          TEXT COLLATE TSQL DEFAULT '',
  BeverageItem     TEXT COLLATE TSQL DEFAULT '',
  AlcoholVolume    REAL DEFAULT 0,
  BrandID          TEXT COLLATE TSQL DEFAULT '',
  CasingTemplate   TEXT COLLATE TSQL DEFAULT '',
  ContainerID      TEXT COLLATE TSQL DEFAULT '',
  CountryOfOrigin  TEXT COLLATE TSQL DEFAULT '',
  DefaultLanguage  TEXT COLLATE TSQL DEFAULT '',
  BriefDescription TEXT COLLATE TSQL DEFAULT '',
  IsEnabled        TEXT COLLATE TSQL DEFAULT '',
  IsHidden         TEXT COLLATE TSQL DEFAULT '',
  IsAlcoholic      TEXT COLLATE TSQL DEFAULT '',
  IsNarcotic       TEXT COLLATE TSQL DEFAULT '',
  FriendlyName     TEXT COLLATE TSQL DEFAULT '',
  PackageID        TEXT COLLATE TSQL DEFAULT '',
  PalletQuantity   INTEGER DEFAULT 0,
  SubBrandID       TEXT COLLATE TSQL DEFAULT '',
  VariableWeight   TEXT COLLATE TSQL DEFAULT '',
  IsVariant        TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS GSMMaster_Key ON GSMMaster (StockCode, LinkCode);

-- Kit components: one row per component of the kit StockCode.
CREATE TABLE IF NOT EXISTS GSMKitMaster (
  RecID        INTEGER PRIMARY KEY AUTOINCREMENT,
  StockCode    TEXT COLLATE TSQL NOT NULL DEFAULT '',
  KitStockCode TEXT COLLATE TSQL NOT NULL DEFAULT '',
  KitLinkCode  TEXT COLLATE TSQL NOT NULL DEFAULT '',
  KitQty       REAL DEFAULT 0,
  KitlinkQty   REAL DEFAULT 0,
  KitUnits     INTEGER DEFAULT 0,
  DTODate      TEXT COLLATE TSQL DEFAULT '',
  DTOTime      TEXT COLLATE TSQL DEFAULT '',
  DTOUser      TEXT COLLATE TSQL DEFAULT '',
  DTOMacID     TEXT COLLATE TSQL DEFAULT '',
  KitfixedCost TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS GSMKitMaster_Key ON GSMKitMaster (StockCode, KitStockCode, KitLinkCode);

-- Split codes: they belong to the stock code, not to a link code.
CREATE TABLE IF NOT EXISTS GSMMstSplitCodes (
  RecID        INTEGER PRIMARY KEY AUTOINCREMENT,
  StockCode    TEXT COLLATE TSQL NOT NULL DEFAULT '',
  SplitCode    INTEGER DEFAULT 0,
  Description1 TEXT COLLATE TSQL DEFAULT '',
  Units        INTEGER DEFAULT 0,
  PriceExcl    REAL DEFAULT 0,
  PriceIncl    REAL DEFAULT 0,
  PromfDate    TEXT COLLATE TSQL DEFAULT '',
  PromtDate    TEXT COLLATE TSQL DEFAULT '',
  Promftime    TEXT COLLATE TSQL DEFAULT '',
  Promttime    TEXT COLLATE TSQL DEFAULT '',
  PrommaxQty   REAL DEFAULT 0,
  PromQtysold  REAL DEFAULT 0,
  Prommcust    REAL DEFAULT 0,
  DTODate      TEXT COLLATE TSQL DEFAULT '',
  DTOTime      TEXT COLLATE TSQL DEFAULT '',
  DTOUser      TEXT COLLATE TSQL DEFAULT '',
  DTOMacID     TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS GSMMstSplitCodes_Key ON GSMMstSplitCodes (StockCode, SplitCode);

-- Selling prices by stock code, link code and price code.
CREATE TABLE IF NOT EXISTS GSMPrice (
  RecID       INTEGER PRIMARY KEY AUTOINCREMENT,
  StockCode   TEXT COLLATE TSQL NOT NULL DEFAULT '',
  LinkCode    TEXT COLLATE TSQL NOT NULL DEFAULT '',
  PriceCode   TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Description TEXT COLLATE TSQL DEFAULT '',
  FromDate    TEXT COLLATE TSQL DEFAULT '',
  ToDate      TEXT COLLATE TSQL DEFAULT '',
  Excl        REAL DEFAULT 0,
  Incl        REAL DEFAULT 0,
  Mup         REAL DEFAULT 0,
  Gp          REAL DEFAULT 0,
  Discp       REAL DEFAULT 0,
  Discv       REAL DEFAULT 0,
  Maxdiscp    REAL DEFAULT 0,
  Maxdiscv    REAL DEFAULT 0,
  Mingp       REAL DEFAULT 0,
  Pricerule   TEXT COLLATE TSQL DEFAULT '',
  Rounding    TEXT COLLATE TSQL DEFAULT '',
  Defaultmup  REAL DEFAULT 0,
  Defaultgp   REAL DEFAULT 0,
  DTODate     TEXT COLLATE TSQL DEFAULT '',
  DTOTime     TEXT COLLATE TSQL DEFAULT '',
  DTOUser     TEXT COLLATE TSQL DEFAULT '',
  DTOMacID    TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS GSMPrice_Key ON GSMPrice (StockCode, LinkCode, PriceCode);

-- Alternate barcodes of an item.
CREATE TABLE IF NOT EXISTS GSMAltBarcodes (
  RecID        INTEGER PRIMARY KEY AUTOINCREMENT,
  StockCode    TEXT COLLATE TSQL NOT NULL DEFAULT '',
  LinkCode     TEXT COLLATE TSQL NOT NULL DEFAULT '',
  BarCode      TEXT COLLATE TSQL DEFAULT '',
  Description1 TEXT COLLATE TSQL DEFAULT '',
  DTODate      TEXT COLLATE TSQL DEFAULT '',
  DTOTime      TEXT COLLATE TSQL DEFAULT '',
  DTOUser      TEXT COLLATE TSQL DEFAULT '',
  DTOMacID     TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS GSMAltBarcodes_Key ON GSMAltBarcodes (StockCode, LinkCode);

-- Alternate suppliers of a stock code, for every link code.
CREATE TABLE IF NOT EXISTS GSMAltSuppliers (
  RecID       INTEGER PRIMARY KEY AUTOINCREMENT,
  StockCode   TEXT COLLATE TSQL NOT NULL DEFAULT '',
  LinkCode    TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Account     TEXT COLLATE TSQL DEFAULT '',
  Name        TEXT COLLATE TSQL DEFAULT '',
  SuppCode    TEXT COLLATE TSQL DEFAULT '',
  Units       REAL DEFAULT 0,
  PackSize    TEXT COLLATE TSQL DEFAULT '',
  PackCase    REAL DEFAULT 0,
  CasePall    REAL DEFAULT 0,
  ReOrderType TEXT COLLATE TSQL DEFAULT '',
  DTODate     TEXT COLLATE TSQL DEFAULT '',
  DTOTime     TEXT COLLATE TSQL DEFAULT '',
  DTOUser     TEXT COLLATE TSQL DEFAULT '',
  DTOMacID    TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS GSMAltSuppliers_Key ON GSMAltSuppliers (StockCode, LinkCode);

-- A row links an item with an alternate item; the item's rows are those where it stands on
-- either side, so both sides are indexed.
CREATE TABLE IF NOT EXISTS GSMAltStockCodes (
  RecID        INTEGER PRIMARY KEY AUTOINCREMENT,
  StockCode    TEXT COLLATE TSQL NOT NULL DEFAULT '',
  LinkCode     TEXT COLLATE TSQL NOT NULL DEFAULT '',
  AltStockCode TEXT COLLATE TSQL NOT NULL DEFAULT '',
  AltLinkCode  TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Description1 TEXT COLLATE TSQL DEFAULT '',
  DTODate      TEXT COLLATE TSQL DEFAULT '',
  DTOTime      TEXT COLLATE TSQL DEFAULT '',
  DTOUser      TEXT COLLATE TSQL DEFAULT '',
  DTOMacID     TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS GSMAltStockCodes_Key ON GSMAltStockCodes (StockCode, LinkCode);
CREATE INDEX IF NOT EXISTS GSMAltStockCodes_Alt ON GSMAltStockCodes (AltStockCode, AltLinkCode);

-- Items associated with an item.
CREATE TABLE IF NOT EXISTS GSMMstAssItems (
  RecID           INTEGER PRIMARY KEY AUTOINCREMENT,
  StockCode       TEXT COLLATE TSQL NOT NULL DEFAULT '',
  LinkCode        TEXT COLLATE TSQL NOT NULL DEFAULT '',
  AssStockCode    TEXT COLLATE TSQL DEFAULT '',
  AssLinkCode     TEXT COLLATE TSQL DEFAULT '',
  AssDescription1 TEXT COLLATE TSQL DEFAULT '',
  OEMNumber       TEXT COLLATE TSQL DEFAULT '',
  OEMBrand        TEXT COLLATE TSQL DEFAULT '',
  EANNumber       TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS GSMMstAssItems_Key ON GSMMstAssItems (StockCode, LinkCode);

-- The reference tables below are replaced whole; each has an index on its key.
CREATE TABLE IF NOT EXISTS GSMDept (
  RecID           INTEGER PRIMARY KEY AUTOINCREMENT,
  DeptCode        TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Description     TEXT COLLATE TSQL DEFAULT '',
  Defgp           REAL DEFAULT 0,
  Pricerounding   TEXT COLLATE TSQL DEFAULT '',
  DTODate         TEXT COLLATE TSQL DEFAULT '',
  DTOTime         TEXT COLLATE TSQL DEFAULT '',
  DTOUser         TEXT COLLATE TSQL DEFAULT '',
  DTOMacID        TEXT COLLATE TSQL DEFAULT '',
  GlsubAccNo      INTEGER DEFAULT 0,
  StockCodeseq    INTEGER DEFAULT 0,
  StockCodeprefix TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS GSMDept_Key ON GSMDept (DeptCode);

CREATE TABLE IF NOT EXISTS GSMSubDept (
  RecID       INTEGER PRIMARY KEY AUTOINCREMENT,
  DeptCode    TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Subdept     TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Description TEXT COLLATE TSQL DEFAULT '',
  DTODate     TEXT COLLATE TSQL DEFAULT '',
  DTOTime     TEXT COLLATE TSQL DEFAULT '',
  DTOUser     TEXT COLLATE TSQL DEFAULT '',
  DTOMacID    TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS GSMSubDept_Key ON GSMSubDept (DeptCode, Subdept);

-- Categories carry statistics columns that the store computes for itself; a download writes
-- them empty and zero.
CREATE TABLE IF NOT EXISTS GSMCategory1 (
  RecID        INTEGER PRIMARY KEY AUTOINCREMENT,
  Category1    TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Description  TEXT COLLATE TSQL DEFAULT '',
  Foodlink     TEXT COLLATE TSQL DEFAULT '',
  DeptCode     TEXT COLLATE TSQL DEFAULT '',
  DTODate      TEXT COLLATE TSQL DEFAULT '',
  DTOTime      TEXT COLLATE TSQL DEFAULT '',
  DTOUser      TEXT COLLATE TSQL DEFAULT '',
  DTOMacID     TEXT COLLATE TSQL DEFAULT '',
  ExtDate      TEXT COLLATE TSQL DEFAULT '',
  Exttime      TEXT COLLATE TSQL DEFAULT '',
  Itemcount    INTEGER DEFAULT 0,
  TotCostExcl  REAL DEFAULT 0,
  TotSalesExcl REAL DEFAULT 0,
  TotRebates   REAL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS GSMCategory1_Key ON GSMCategory1 (Category1);

CREATE TABLE IF NOT EXISTS GSMCategory2 (
  RecID        INTEGER PRIMARY KEY AUTOINCREMENT,
  Category2    TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Description  TEXT COLLATE TSQL DEFAULT '',
  Category1    TEXT COLLATE TSQL DEFAULT '',
  DTODate      TEXT COLLATE TSQL DEFAULT '',
  DTOTime      TEXT COLLATE TSQL DEFAULT '',
  DTOUser      TEXT COLLATE TSQL DEFAULT '',
  DTOMacID     TEXT COLLATE TSQL DEFAULT '',
  ExtDate      TEXT COLLATE TSQL DEFAULT '',
  Exttime      TEXT COLLATE TSQL DEFAULT '',
  Itemcount    INTEGER DEFAULT 0,
  TotCostExcl  REAL DEFAULT 0,
  TotSalesExcl REAL DEFAULT 0,
  TotRebates   REAL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS GSMCategory2_Key ON GSMCategory2 (Category2);

CREATE TABLE IF NOT EXISTS GSMCategory3 (
  RecID        INTEGER PRIMARY KEY AUTOINCREMENT,
  Category3    TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Description  TEXT COLLATE TSQL DEFAULT '',
  Category2    TEXT COLLATE TSQL DEFAULT '',
  DTODate      TEXT COLLATE TSQL DEFAULT '',
  DTOTime      TEXT COLLATE TSQL DEFAULT '',
  DTOUser      TEXT COLLATE TSQL DEFAULT '',
  DTOMacID     TEXT COLLATE TSQL DEFAULT '',
  ExtDate      TEXT COLLATE TSQL DEFAULT '',
  Exttime      TEXT COLLATE TSQL DEFAULT '',
  Itemcount    INTEGER DEFAULT 0,
  TotCostExcl  REAL DEFAULT 0,
  TotSalesExcl REAL DEFAULT 0,
  TotRebates   REAL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS GSMCategory3_Key ON GSMCategory3 (Category3);

CREATE TABLE IF NOT EXISTS GSMCategory4 (
  RecID        INTEGER PRIMARY KEY AUTOINCREMENT,
  Category4    TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Description  TEXT COLLATE TSQL DEFAULT '',
  Category3    TEXT COLLATE TSQL DEFAULT '',
  DTODate      TEXT COLLATE TSQL DEFAULT '',
  DTOTime      TEXT COLLATE TSQL DEFAULT '',
  DTOUser      TEXT COLLATE TSQL DEFAULT '',
  DTOMacID     TEXT COLLATE TSQL DEFAULT '',
  ExtDate      TEXT COLLATE TSQL DEFAULT '',
  Exttime      TEXT COLLATE TSQL DEFAULT '',
  Itemcount    INTEGER DEFAULT 0,
  TotCostExcl  REAL DEFAULT 0,
  TotSalesExcl REAL DEFAULT 0,
  TotRebates   REAL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS GSMCategory4_Key ON GSMCategory4 (Category4);

CREATE TABLE IF NOT EXISTS GSMPack (
  RecID       INTEGER PRIMARY KEY AUTOINCREMENT,
  PackSize    TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Description TEXT COLLATE TSQL DEFAULT '',
  Units       REAL DEFAULT 0,
  DTODate     TEXT COLLATE TSQL DEFAULT '',
  DTOTime     TEXT COLLATE TSQL DEFAULT '',
  DTOUser     TEXT COLLATE TSQL DEFAULT '',
  DTOMacID    TEXT COLLATE TSQL DEFAULT '',
  Prefix      TEXT COLLATE TSQL DEFAULT '',
  Suffix      TEXT COLLATE TSQL DEFAULT '',
  DescPrefix  TEXT COLLATE TSQL DEFAULT '',
  DescSuffix  TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS GSMPack_Key ON GSMPack (PackSize);

CREATE TABLE IF NOT EXISTS GSMVariant (
  RecID           INTEGER PRIMARY KEY AUTOINCREMENT,
  VariantCode     TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Description     TEXT COLLATE TSQL DEFAULT '',
  DTODate         TEXT COLLATE TSQL DEFAULT '',
  DTOTime         TEXT COLLATE TSQL DEFAULT '',
  DTOUser         TEXT COLLATE TSQL DEFAULT '',
  DTOMacID        TEXT COLLATE TSQL DEFAULT '',
  ExtDate         TEXT COLLATE TSQL DEFAULT '',
  ExtTime         TEXT COLLATE TSQL DEFAULT '',
  ItemCount       INTEGER DEFAULT 0,
  TotQty          REAL DEFAULT 0,
  TotCostExcl     REAL DEFAULT 0,
  TotNettCostExcl REAL DEFAULT 0,
  AvgCost         REAL DEFAULT 0,
  NettAvgCost     REAL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS GSMVariant_Key ON GSMVariant (VariantCode);

CREATE TABLE IF NOT EXISTS GSMBrands (
  RecID     INTEGER PRIMARY KEY AUTOINCREMENT,
  BrandID   TEXT COLLATE TSQL NOT NULL DEFAULT '',
  ParentID  TEXT COLLATE TSQL DEFAULT '',
  BrandName TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS GSMBrands_Key ON GSMBrands (BrandID);

CREATE TABLE IF NOT EXISTS GSMUOMUnits (
  RecID       INTEGER PRIMARY KEY AUTOINCREMENT,
  UnitID      TEXT COLLATE TSQL NOT NULL DEFAULT '',
  UnitName    TEXT COLLATE TSQL DEFAULT '',
  MinDecimals INTEGER DEFAULT 0,
  MaxDecimals INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS GSMUOMUnits_Key ON GSMUOMUnits (UnitID);

CREATE TABLE IF NOT EXISTS GSMUOMConversion (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  ConversionID   TEXT COLLATE TSQL NOT NULL DEFAULT '',
  FromUnitID     TEXT COLLATE TSQL DEFAULT '',
  ToUnitID       TEXT COLLATE TSQL DEFAULT '',
  ConversionRate REAL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS GSMUOMConversion_Key ON GSMUOMConversion (ConversionID);

-- Returnable is a bit column in the suite's databases: it holds 0 or 1 and nothing else.
CREATE TABLE IF NOT EXISTS GSMUOMContainer (
  RecID             INTEGER PRIMARY KEY AUTOINCREMENT,
  ContainerID       TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Material          TEXT COLLATE TSQL DEFAULT '',
  Name              TEXT COLLATE TSQL DEFAULT '',
  Returnable        INTEGER NOT NULL DEFAULT 0 CHECK (Returnable IN (0, 1)),
  Size              REAL DEFAULT 0,
  UnitOfMeasurement TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS GSMUOMContainer_Key ON GSMUOMContainer (ContainerID);

CREATE TABLE IF NOT EXISTS GSMUOMPackage (
  RecID             INTEGER PRIMARY KEY AUTOINCREMENT,
  PackageID         TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Count             INTEGER DEFAULT 0,
  ItemCount         INTEGER DEFAULT 0,
  Name              TEXT COLLATE TSQL DEFAULT '',
  Pack              TEXT COLLATE TSQL DEFAULT '',
  Size              REAL DEFAULT 0,
  UnitOfMeasurement TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS GSMUOMPackage_Key ON GSMUOMPackage (PackageID);

-- Item posting groups, one set per company; the six numbers are the group's ledger accounts.
CREATE TABLE IF NOT EXISTS STKMstGLPostGroup (
  RecID               INTEGER PRIMARY KEY AUTOINCREMENT,
  CO                  TEXT COLLATE TSQL NOT NULL DEFAULT '',
  GroupCode           TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Description         TEXT COLLATE TSQL DEFAULT '',
  SalesTaxable        INTEGER DEFAULT 0,
  SalesExempt         INTEGER DEFAULT 0,
  TradingStock        INTEGER DEFAULT 0,
  CostOfSales         INTEGER DEFAULT 0,
  StockAdjustment     INTEGER DEFAULT 0,
  GoodRecvNotInvoiced INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS STKMstGLPostGroup_Key ON STKMstGLPostGroup (CO, GroupCode);

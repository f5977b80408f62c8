-- The group-wide stock master at head office, and the triggers that copy it into the store of
-- company "02" (global stock master mode): every global type once, each ending "9", beside the
-- failures that tell something.
INSERT INTO GSMMaster (StockCode, LinkCode, StockType, Description1, VATCode, DeptCode, Category1, BrandID, PackSize,
                       KitFunction, SplitCodeItem, Status, SellDecimal, CustomVATRate, LastCostExcl, BeverageItem,
                       BinLocation, Notes) VALUES
  ('KIT100', 'EA', 'K', 'Braai Pack', 'S', 'MEAT', 'BRAAI', 'BR10', 'P6', '1', 'N', 'A', 2, 15, 89.95, 'N', 'HO BIN', ''),
  ('KIT100', 'CS', 'K', 'Braai Pack (case of 4)', 'S', 'MEAT', 'BRAAI', 'BR10', 'P6', '1', 'N', 'A', 2, 15, 359.8, 'N', 'HO BIN', ''),
  ('BOER01', 'EA', 'S', 'Boerewors 1 kg', 'S', 'MEAT', 'BRAAI', 'BR10', '', '0', 'N', 'A', 2, 0, 64.5, 'N', '', ''),
  ('ROLL06', 'EA', 'S', 'Rolls, six', 'S', 'BAKERY', 'BRAAI', 'BR20', 'P6', '0', 'N', 'A', 2, 0, 12.1, 'N', '', ''),
  ('SAUC01', 'EA', 'S', 'Chutney 500 g', 'S', 'GROCERY', 'BRAAI', 'BR20', '', '0', 'N', 'A', 2, 0, 18.25, 'N', '', ''),
  ('SPL200', 'EA', 'S', 'Charcoal 10 kg', 'S', 'OUTDOOR', 'BRAAI', 'BR20', '', '0', 'Y', 'A', 2, 0, 70, 'N', '', '');
INSERT INTO GSMKitMaster (StockCode, KitStockCode, KitLinkCode, KitQty, KitlinkQty, KitUnits, DTODate, DTOTime, DTOUser, DTOMacID, KitfixedCost) VALUES
  ('KIT100', 'BOER01', 'EA', 1, 1, 1, '2026/01/05', '09:00:00', 'HO', 'HO-PC', 'N'),
  ('KIT100', 'ROLL06', 'EA', 2, 2, 1, '2026/01/05', '09:00:00', 'HO', 'HO-PC', 'N'),
  ('KIT100', 'SAUC01', 'EA', 1, 1, 1, '2026/01/05', '09:00:00', 'HO', 'HO-PC', 'N');
INSERT INTO GSMMstSplitCodes (StockCode, SplitCode, Description1, Units, PriceExcl, PriceIncl) VALUES
  ('SPL200', 1, 'Charcoal 5 kg', 5, 38, 43.7),
  ('SPL200', 2, 'Charcoal 2 kg', 2, 16, 18.4);
INSERT INTO GSMPrice (StockCode, LinkCode, PriceCode, Description, Excl, Incl, Mup, Gp) VALUES
  ('KIT100', 'EA', '01', 'Retail', 129.95, 149.44, 44.47, 30.78),
  ('KIT100', 'EA', '02', 'Trade', 109.95, 126.44, 22.24, 18.19),
  ('SPL200', 'EA', '01', 'Retail', 99.99, 114.99, 42.84, 29.99);
INSERT INTO GSMAltBarcodes (StockCode, LinkCode, BarCode, Description1) VALUES
  ('KIT100', 'EA', '6001234000017', 'Braai Pack'),
  ('KIT100', 'EA', '6001234000024', 'Braai Pack (promo)');
INSERT INTO GSMAltSuppliers (StockCode, LinkCode, Account, Name, SuppCode, Units, PackSize, PackCase, CasePall, ReOrderType) VALUES
  ('KIT100', 'EA', 'SUP001', 'Highveld Butchers', 'HB-100', 1, 'P6', 4, 40, 'M');
INSERT INTO GSMAltStockCodes (StockCode, LinkCode, AltStockCode, AltLinkCode, Description1) VALUES
  ('KIT100', 'EA', 'KIT100', 'CS', 'Braai Pack case');
INSERT INTO GSMMstAssItems (StockCode, LinkCode, AssStockCode, AssLinkCode, AssDescription1, OEMNumber, OEMBrand, EANNumber) VALUES
  ('KIT100', 'EA', 'SPL200', 'EA', 'Charcoal 10 kg', '', '', '6001234000031');
INSERT INTO GSMDept (DeptCode, Description, Defgp, Pricerounding, GlsubAccNo, StockCodeseq, StockCodeprefix) VALUES
  ('MEAT', 'Butchery', 25, 'N', 100, 1, 'M'),
  ('OUTDOOR', 'Outdoor', 35, 'N', 200, 1, 'O');
INSERT INTO GSMSubDept (DeptCode, Subdept, Description) VALUES ('MEAT', 'SAUS', 'Sausages');
INSERT INTO GSMCategory1 (Category1, Description, Foodlink, DeptCode, Itemcount, TotCostExcl) VALUES ('BRAAI', 'Braai', 'Y', 'MEAT', 42, 1234.5);
INSERT INTO GSMCategory2 (Category2, Description, Category1) VALUES ('BRAAI-M', 'Braai meat', 'BRAAI');
INSERT INTO GSMCategory3 (Category3, Description, Category2) VALUES ('BRAAI-MW', 'Wors', 'BRAAI-M');
INSERT INTO GSMCategory4 (Category4, Description, Category3) VALUES ('BRAAI-MWT', 'Traditional', 'BRAAI-MW');
INSERT INTO GSMPack (PackSize, Description, Units, Prefix, Suffix, DescPrefix, DescSuffix) VALUES
  ('P6', 'Six', 6, '', 'x6', '', ' (6)'),
  ('P12', 'Twelve', 12, '', 'x12', '', ' (12)');
INSERT INTO GSMVariant (VariantCode, Description) VALUES ('SPICY', 'Spicy'), ('MILD', 'Mild');
INSERT INTO GSMBrands (BrandID, ParentID, BrandName) VALUES ('BR10', '', 'Karoo Braai'), ('BR20', '', 'Veld Pantry');
INSERT INTO GSMUOMUnits (UnitID, UnitName, MinDecimals, MaxDecimals) VALUES ('KG', 'Kilogram', 0, 3), ('EA', 'Each', 0, 0);
INSERT INTO GSMUOMConversion (ConversionID, FromUnitID, ToUnitID, ConversionRate) VALUES ('KG-G', 'KG', 'G', 1000);
INSERT INTO GSMUOMContainer (ContainerID, Material, Name, Returnable, Size, UnitOfMeasurement) VALUES ('CRATE', 'Plastic', 'Crate', 1, 24, 'EA');
INSERT INTO GSMUOMPackage (PackageID, Count, ItemCount, Name, Pack, Size, UnitOfMeasurement) VALUES ('BOX4', 1, 4, 'Box of 4', 'BOX', 4, 'EA');
-- Item posting groups are kept per company and served in both modes.
INSERT INTO STKMstGLPostGroup (CO, GroupCode, Description, SalesTaxable, SalesExempt, TradingStock, CostOfSales, StockAdjustment, GoodRecvNotInvoiced) VALUES
  ('01', 'GEN', 'General stock', 1000, 1010, 6000, 5000, 5100, 8000),
  ('02', 'GEN', 'General stock', 1000, 1010, 6000, 5000, 5100, 8000),
  ('02', 'MEAT', 'Butchery stock', 1020, 1030, 6010, 5010, 5110, 8000);

INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode, LinkCode, PriceCode, CreateDate, CreateTime, CreateUser) VALUES
  ('0', '02', '02', 'STKMS', 'KIT100', 'EA', '', '@TODAY@', '08:20:00', 'DEMO'),
  ('0', '02', '02', 'STKMS', 'SPL200', 'EA', '', '@TODAY@', '08:20:01', 'DEMO'),
  ('0', '02', '02', 'STKSP', 'SPL200', 'EA', '01', '@TODAY@', '08:20:02', 'DEMO'),
  ('0', '02', '02', 'STKSP', 'KIT100', 'EA', '02', '@TODAY@', '08:20:03', 'DEMO'),
  ('0', '02', '02', 'STKAB', 'KIT100', 'EA', '', '@TODAY@', '08:20:04', 'DEMO'),
  ('0', '02', '02', 'STKASA', 'KIT100', 'EA', '', '@TODAY@', '08:20:05', 'DEMO'),
  ('0', '02', '02', 'STKAST', 'KIT100', 'EA', '', '@TODAY@', '08:20:06', 'DEMO'),
  ('0', '02', '02', 'STKASS', 'KIT100', 'EA', '', '@TODAY@', '08:20:07', 'DEMO'),
  ('0', '02', '02', 'STKDEP', 'DEPTS', '', '', '@TODAY@', '08:20:08', 'DEMO'),
  ('0', '02', '02', 'STKC1', 'CATEGORY1', '', '', '@TODAY@', '08:20:09', 'DEMO'),
  ('0', '02', '02', 'STKC2', 'CATEGORY2', '', '', '@TODAY@', '08:20:10', 'DEMO'),
  ('0', '02', '02', 'STKC3', 'CATEGORY3', '', '', '@TODAY@', '08:20:11', 'DEMO'),
  ('0', '02', '02', 'STKC4', 'CATEGORY4', '', '', '@TODAY@', '08:20:12', 'DEMO'),
  ('0', '02', '02', 'STKPS', 'P6', '', '', '@TODAY@', '08:20:13', 'DEMO'),
  ('0', '02', '02', 'STKPSD', 'P24', '', '', '@TODAY@', '08:20:14', 'DEMO'),
  ('0', '02', '02', 'STKVR', 'VARIANTS', '', '', '@TODAY@', '08:20:15', 'DEMO'),
  ('0', '02', '02', 'STKBRD', 'BRANDS', '', '', '@TODAY@', '08:20:16', 'DEMO'),
  ('0', '02', '02', 'STKUOM', 'UNITS', '', '', '@TODAY@', '08:20:17', 'DEMO'),
  ('0', '02', '02', 'STKUMC', 'CONVERSIONS', '', '', '@TODAY@', '08:20:18', 'DEMO'),
  ('0', '02', '02', 'STKPCT', 'CONTAINERS', '', '', '@TODAY@', '08:20:19', 'DEMO'),
  ('0', '02', '02', 'STKPKG', 'PACKAGES', '', '', '@TODAY@', '08:20:20', 'DEMO'),
  ('0', '02', '02', 'STKIGP', 'POSTGROUPS', '', '', '@TODAY@', '08:20:21', 'DEMO'),
  -- Telling failures: an item and a price head office does not have.
  ('0', '02', '02', 'STKMS', 'GONE99', 'EA', '', '@TODAY@', '08:20:22', 'DEMO'),
  ('0', '02', '02', 'STKSP', 'KIT100', 'EA', '09', '@TODAY@', '08:20:23', 'DEMO'),
  -- The posting groups reach a store in stock mode too.
  ('0', '01', '001', 'STKIGP', 'POSTGROUPS', '', '', '@TODAY@', '08:20:24', 'DEMO');

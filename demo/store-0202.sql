-- Branch "02" of company "02", which keeps its items in the group-wide tables (company
-- parameter 65 "G"): the stock reference triggers of head office reach the global handlers.
INSERT INTO SysCompany (CO, COName) VALUES ('02', 'Demo Global Wholesale');
INSERT INTO SysBranch (CO, Branch, BRName, ShortName, Online, TradingBranch) VALUES ('02', '02', 'Demo Wholesale East', '02', 'Y', 'Y');
INSERT INTO SYSAP (CO, AP, FromDate, ToDate, APActive, APOpen) VALUES ('02', 1, '2000/01/01', '2099/12/31', 'Y', 'Y');
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue)
VALUES ('02', '', '', '', 65, 'Stock master mode', 'G');

-- What the store held before: the kit with a component head office has since dropped and
-- store values of its own, a price it set itself, a price of 0 waiting for head office's, a
-- pack size head office removed, and a brand head office no longer has.
INSERT INTO GSMMaster (StockCode, LinkCode, StockType, Description1, KitFunction, Status, BeverageItem, BinLocation, Notes)
VALUES ('KIT100', 'EA', 'K', 'Braai Pack (old name)', '1', 'A', 'Y', 'AISLE 4', 'Store note');
INSERT INTO GSMKitMaster (StockCode, KitStockCode, KitLinkCode, KitQty, KitlinkQty, KitUnits) VALUES
  ('KIT100', 'BOER01', 'EA', 1, 1, 1),
  ('KIT100', 'CHAR09', 'EA', 1, 1, 1);
INSERT INTO GSMPrice (StockCode, LinkCode, PriceCode, Description, Excl, Incl) VALUES
  ('KIT100', 'EA', '02', 'Trade (store price)', 12.5, 14.38),
  ('SPL200', 'EA', '01', 'Retail (not yet priced)', 0, 0);
INSERT INTO GSMPack (PackSize, Description, Units) VALUES ('P6', 'Six (old)', 6), ('P24', 'Twenty-four', 24);
INSERT INTO GSMBrands (BrandID, ParentID, BrandName) VALUES ('OLD01', '', 'Discontinued Brand');

-- The store queue: a type no handler serves.
INSERT INTO SVRTrig (Status, CO, Branch, TxTp, DocNo, CreateDate, CreateTime, CreateUser)
VALUES ('0', '02', '02', 'DEMOLO', 'X-3', '@TODAY@', '08:10:04', 'DEMO');

-- Store 001's side of the promotions: the branch's price code (branch parameter 6) with the
-- prices the combo recalculation reads, the two teas of the tea variant, an old quick-scan
-- button head office's list replaces, and a contract of the store's own with its small picture
-- file, sent to head office by an "STKX" trigger.
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue)
VALUES ('01', '001', '', '', 6, 'Price code', 'RETAIL');
INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Description1, VATCode, Variant, Status, AvgCostExcl,
                       AvgCostIncl)
VALUES
  ('01', '001', 'S', 'TEABLK', '', 'Black tea 100 bags', 'S', 'TEA', 'A', 20, 23),
  ('01', '001', 'S', 'TEAGRN', '', 'Green tea 100 bags', 'S', 'TEA', 'A', 24, 27.6);
INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode, FromDate, ToDate, Excl, Incl) VALUES
  ('01', '001', 'COFFEE', '', 'RETAIL', '2020/01/01', '', 60, 69),
  ('01', '001', 'TEAGRN', '', 'RETAIL', '2020/01/01', '', 40, 46),
  ('01', '001', 'TEABLK', '', 'RETAIL', '2020/01/01', '', 35, 40.25);
INSERT INTO STKQuickScan (CO, Branch, ButtonSeq, StockCode, Description1) VALUES
  ('01', '001', 1, 'OLDJAM', 'Fig jam 250 g');
INSERT INTO STKCprHdr (CO, Branch, CprNo, Description, FromDate, ToDate, CprType, DTODate, DTOTime, DTOUser, DTOMacID,
                       Source, OnlineRange, Status, PromoColour, PromoImage)
VALUES
  ('01', '001', 'LOCAL1', 'Store opening week', '@TODAY@', '@TOMORROW@', 'P', '@TODAY@', '08:30:00', 'STORE',
   'STOREPC', 'S', 'N', 'A', 'YELLOW', X'89504E470D0A1A0A0000000D49484452000000010000000108060000001F15C4890000');
INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode, DocNo, CreateDate, CreateTime, CreateUser)
VALUES ('0', '01', '001', 'STKXUP', 'LOCAL1', 'LOCAL1', '@TODAY@', '08:30:01', 'DEMO');

-- Head-office promotions of company "01" for store 001: a contract with two item lines, a
-- combo of coffee and any tea, a variant promotion with two quantity bands, the branch's
-- quick-scan buttons, and the triggers that bring them to the store. Two triggers fail on
-- purpose: a contract head office does not have, and a combo trigger whose number is no number.
INSERT INTO STKCprHdr (CO, Branch, CprNo, Description, FromDate, ToDate, CprType, Scale, PriceRule, DTODate, DTOTime,
                       DTOUser, DTOMacID, Source, OnlineRange, Status, PromoColour)
VALUES
  ('01', '001', 'WINTER', 'Winter warmers', '@TODAY@', '2099/12/31', 'P', 'N', 'F', '@TODAY@', '07:40:00', 'HQ', 'HQPC',
   'H', 'Y', 'A', 'ORANGE');
INSERT INTO STKCprDet (CO, Branch, CprNo, StockCode, LinkCode, Description1, FromQty, ToQty, PriceExcl, PriceIncl,
                       DTODate, DTOTime, DTOUser, DTOMacID)
VALUES
  ('01', '001', 'WINTER', 'TEABLK', '', 'Black tea 100 bags', 1, 999, 30.43, 35, '@TODAY@', '07:40:00', 'HQ', 'HQPC'),
  ('01', '001', 'WINTER', 'COFFEE', '', 'Ground coffee 250 g', 1, 999, 43.48, 50, '@TODAY@', '07:40:00', 'HQ', 'HQPC');
INSERT INTO STKComboHdr (CO, Branch, ComboNo, Description, FromDate, ToDate, SellExcl, SellIncl, MaxCust, Status,
                         DTODate, DTOTime, DTOUser, DTOMacID)
VALUES
  ('01', '001', 10, 'Coffee and tea', '@TODAY@', '2099/12/31', 80, 92, 2, 'A', '@TODAY@', '07:41:00', 'HQ', 'HQPC');
INSERT INTO STKComboDet (CO, Branch, ComboNo, StockCode, LinkCode, VariantCode, Description, Quantity, DTODate,
                         DTOTime, DTOUser, DTOMacID)
VALUES
  ('01', '001', 10, 'COFFEE', '', '', 'Ground coffee 250 g', 1, '@TODAY@', '07:41:00', 'HQ', 'HQPC'),
  ('01', '001', 10, '', '', 'TEA', 'Any tea', 1, '@TODAY@', '07:41:00', 'HQ', 'HQPC');
INSERT INTO STKVarPromHdr (CO, Branch, VarPromNo, Description, FromDate, ToDate, PromoColour, DTODate, DTOTime,
                           DTOUser, DTOMacID, VarPromType)
VALUES
  ('01', '001', 20, 'Tea by the box', '@TODAY@', '2099/12/31', 'GREEN', '@TODAY@', '07:42:00', 'HQ', 'HQPC', 'Q');
INSERT INTO STKVarPromDet (CO, Branch, VarPromNo, VariantCode, FromQty, ToQty, PriceCode, Excl, Incl, VATCode)
VALUES
  ('01', '001', 20, 'TEA', 1, 5, 'RETAIL', 30.43, 35, 'S'),
  ('01', '001', 20, 'TEA', 6, 999, 'RETAIL', 26.09, 30, 'S');
INSERT INTO STKQuickScan (CO, Branch, ButtonSeq, StockCode, LinkCode, Description1, ShortName, ImageIndex, Quantity,
                          SplitCode)
VALUES
  ('01', '001', 1, 'COFFEE', '', 'Ground coffee 250 g', 'Coffee', 3, 1, 0),
  ('01', '001', 2, 'TEABLK', '', 'Black tea 100 bags', 'Tea', 4, 1, 0);
INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode, DocNo, Description1, CreateDate, CreateTime, CreateUser)
VALUES
  ('0', '01', '001', 'STKXA1', 'WINTER', 'WINTER', 'Winter warmers', '@TODAY@', '08:07:00', 'DEMO'),
  ('0', '01', '001', 'STKCX1', '', '10', 'Coffee and tea', '@TODAY@', '08:07:01', 'DEMO'),
  ('0', '01', '001', 'STKVX1', '', '20', 'Tea by the box', '@TODAY@', '08:07:02', 'DEMO'),
  ('0', '01', '001', 'STKQS1', 'BUTTONS', '', 'Quick-scan buttons', '@TODAY@', '08:07:03', 'DEMO'),
  ('0', '01', '001', 'STKXA2', 'NOSUCH', 'NOSUCH', 'A contract head office never had', '@TODAY@', '08:07:04', 'DEMO'),
  ('0', '01', '001', 'STKCX2', '', '1O', 'A combo number with a letter O', '@TODAY@', '08:07:05', 'DEMO');

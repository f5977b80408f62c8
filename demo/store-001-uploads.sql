-- Store 001's figures for head office: balances of sugar changed today (the service pass's
-- stock-balance trigger sends them) beside salt, unchanged for years; the daily costs and
-- statistics of the current period; and the triggers that upload every balance, the costs
-- and the statistics of period 1.
INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, Wh, OnHand, LastSupplier, LastCostExcl, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'SUGAR1', '', 1, 'MAIN', 24, 'HVD001', 18.5, '@TODAY@', '07:55:00', 'TILL01', 'STORE-PC1'),
  ('01', '001', 'SUGAR1', '', 1, 'BACK', 6, 'HVD001', 18.5, '@TODAY@', '07:55:05', 'TILL01', 'STORE-PC1'),
  ('01', '001', 'SALT1', '', 1, 'MAIN', 40, 'HVD001', 4.2, '2020/01/01', '10:00:00', 'TILL01', 'STORE-PC1');
INSERT INTO STKDailyCosts (CO, Branch, StockCode, LinkCode, Period, Description2, LastCost01, AvgCost01, LastCost02, AvgCost02) VALUES
  ('01', '001', 'SUGAR1', '', 1, 'Sugar 2 kg', 18.5, 18.1, 18.5, 18.2),
  ('01', '001', 'COFFEE', '', 1, 'Ground coffee 250 g', 40, 40, 41, 40.5);
INSERT INTO STKDailyStats (CO, Branch, StockCode, LinkCode, Period, DayNo, SaleQty, SaleCostex, SaleExcl, Onhand, Units) VALUES
  ('01', '001', 'SUGAR1', '', 1, 1, 12, 222, 312, 30, 1),
  ('01', '001', 'SUGAR1', '', 1, 2, 6, 111, 156, 24, 1),
  ('01', '001', 'COFFEE', '', 1, 2, 3, 120, 165, 9, 1);

INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode, CreateDate, CreateTime, CreateUser) VALUES
  ('0', '01', '001', 'STKBAL', '', '@TODAY@', '08:11:00', 'DEMO'),
  ('0', '01', '001', 'STKCOS', '', '@TODAY@', '08:11:01', 'DEMO'),
  ('0', '01', '001', 'STKDST', '1', '@TODAY@', '08:11:02', 'DEMO');

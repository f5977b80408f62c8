-- The head-office queue: work for both stores of company "01". None of these types has a
-- handler that moves data yet, so they show how the head-office pass ends such rows; the
-- blank type and the scheduled row show the two rows it does not process.
INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode, LinkCode, Text1, CreateDate, CreateTime, CreateUser)
VALUES
  ('0', '01', '001', 'DEMOHO', 'ITEM-1', '', '', '@TODAY@', '08:00:00', 'DEMO'),
  ('0', '01', '001', '', '', '', '', '@TODAY@', '08:00:01', 'DEMO'),
  ('0', '01', '001', 'DEMOSC', 'ITEM-2', 'L1', 'SCHEDULED: @TOMORROW@ 06:00:00', '@TODAY@', '08:00:02', 'DEMO'),
  ('0', '01', '002', 'DEMOHO', 'ITEM-3', '', '', '@TODAY@', '08:00:03', 'DEMO'),
  ('0', '01', '002', 'DEMOH2', 'ITEM-4', 'L9', '', '@TODAY@', '08:00:04', 'DEMO');

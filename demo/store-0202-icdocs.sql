-- Branch 02 buys from company 01 (its inter-company supplier "01"): vouchers into warehouse
-- MAIN, numbered from SYSNumbers; items it lacks are ranged at price code "01".
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue) VALUES
  ('02', '', '', '', 64, 'Inter-company group', 'IC'),
  ('02', '', '', '', 33, 'Ranging price code', '01'),
  ('02', '02', '', '', 1, 'Ranging warehouse', 'MAIN'),
  ('02', '02', '', '', 2, 'Voucher warehouse', 'MAIN');
INSERT INTO CRDMaster (CO, Branch, Account, Name, GroupCode, GRVCredPost)
VALUES ('02', '02', '01', 'Demo Retail Group', 'IC', 'Y');
INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, StockType, Description1, VATCode, Units, Status)
VALUES ('02', '02', 'ICA100', '', 'N', 'Rooibos Tea 100', 'S', 1, 'A');
INSERT INTO SYSNumbers (CO, Branch, Module, TxType, LastNumber) VALUES ('02', '02', 'STK', 'STKGRV', 4100);

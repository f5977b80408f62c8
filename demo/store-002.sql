-- Store 002 of company "01": its company, branch, accounting period and the parameter that
-- asks for a stock-balance trigger every ten minutes.
INSERT INTO SysCompany (CO, COName) VALUES ('01', 'Demo Trading');
INSERT INTO SysBranch (CO, Branch, BRName, ShortName, Online, TradingBranch) VALUES ('01', '002', 'Demo Store South', '002', 'Y', 'Y');
INSERT INTO SYSAP (CO, AP, FromDate, ToDate, APActive, APOpen) VALUES ('01', 1, '2000/01/01', '2099/12/31', 'Y', 'Y');
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue)
VALUES ('01', '002', 'SVR', '', 2, 'Stock balance trigger interval (seconds)', '600');

-- The store queue: a type no handler serves.
INSERT INTO SVRTrig (Status, CO, Branch, TxTp, DocNo, CreateDate, CreateTime, CreateUser)
VALUES
  ('0', '01', '002', 'DEMOLO', 'X-2', '@TODAY@', '08:10:03', 'DEMO');

-- Store 001 of company "01": its company, branch, accounting period and the parameter that
-- asks for a stock-balance trigger every ten minutes.
INSERT INTO SysCompany (CO, COName) VALUES ('01', 'Demo Trading');
INSERT INTO SysBranch (CO, Branch, BRName, ShortName, Online, TradingBranch) VALUES ('01', '001', 'Demo Store North', '001', 'Y', 'Y');
INSERT INTO SYSAP (CO, AP, FromDate, ToDate, APActive, APOpen) VALUES ('01', 1, '2000/01/01', '2099/12/31', 'Y', 'Y');
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue)
VALUES ('01', '001', 'SVR', '', 2, 'Stock balance trigger interval (seconds)', '600');

-- The store queue: a cash-up the server closes itself, a type no handler serves, and a
-- blank type.
INSERT INTO SVRTrig (Status, CO, Branch, TxTp, DocNo, CreateDate, CreateTime, CreateUser)
VALUES
  ('0', '01', '001', 'POSCSH', 'CS-1001', '@TODAY@', '08:10:00', 'DEMO'),
  ('0', '01', '001', 'DEMOLO', 'X-1', '@TODAY@', '08:10:01', 'DEMO'),
  ('0', '01', '001', '', '', '@TODAY@', '08:10:02', 'DEMO');

-- A brand head office no longer has: the brand download replaces it.
INSERT INTO STKBrands (CO, BrandID, ParentID, BrandName) VALUES ('01', 'OLD01', '', 'Discontinued Brand');

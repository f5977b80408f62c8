-- Head-office creditor and ledger masters of company "01", and the triggers that copy them
-- into store 001: the creditor categories, one creditor with its master row, its rebate
-- agreement 12 with every block (the store holds its older agreement 11), the ledger
-- accounts and the cash-book transaction types. A master trigger for a creditor head office
-- does not have shows how such a row fails: the store keeps what it has.
INSERT INTO CRDCategory (CO, Category, Description, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', 'LOC', 'Local suppliers', '2026/01/05', '09:00:00', 'ADMIN', 'HQ-PC'),
  ('01', 'IMP', 'Importers', '2026/01/05', '09:00:00', 'ADMIN', 'HQ-PC');
INSERT INTO CRDMaster (CO, Branch, Account, Name, BusAddress1, Telephone, EMail, CRLimit, Currency, Category,
                       GroupCode, Status, VATNumber, TermCode, TermDiscount, CreateDate, CreateUser, DTODate,
                       DTOTime, DTOUser, DTOMacID, Exterm01, DefaultGP)
VALUES ('01', '000', 'HVD001', 'Highveld Dairy (Pty) Ltd', '12 Creamery Road', '011 555 0101',
        'orders@highveld.example', 250000, 'ZAR', 'LOC', 'DAIRY', 'A', '4123456789', '30D', 2.5, '2025/11/02',
        'ADMIN', '2026/01/05', '09:10:00', 'ADMIN', 'HQ-PC', 30, 18.5);

INSERT INTO CRDRebateMst (CO, Account, SubAccount, RebateNo, Description, FromDate, ToDate, Status, DTODate,
                          DTOTime, DTOUser, DTOMacID)
VALUES ('01', 'HVD001', '', 12, 'Dairy growth rebate 2026', '2026/01/01', '2026/12/31', 'A', '2026/01/05',
        '09:20:00', 'ADMIN', 'HQ-PC');
INSERT INTO CRDRebateDet (CO, Account, SubAccount, RebateNo, SeqNo, FromDate, ToDate, RebateCode, Description,
                          RebatePerc, RebateValue, ValueType, RebateType, Costed, ClaimMethod, ClaimFreq,
                          DTODate, DTOTime, DTOUser, DTOMacID)
VALUES ('01', 'HVD001', '', 12, 1, '2026/01/01', '2026/12/31', 'GROW', 'Growth on purchases', 2.5, 0, 'P', 'V',
        'N', 'I', 'M', '2026/01/05', '09:20:00', 'ADMIN', 'HQ-PC'),
       ('01', 'HVD001', '', 12, 2, '2026/01/01', '2026/12/31', 'LIST', 'Listing fee', 0, 1500, 'V', 'F', 'N', 'C',
        'Q', '2026/01/05', '09:20:00', 'ADMIN', 'HQ-PC');
INSERT INTO CRDRebateDept (CO, Account, RebateNo, SeqNo, DeptCode, Description, RebatePerc, RebateValue, ValueType)
VALUES ('01', 'HVD001', 12, 1, 'DAIRY', 'Dairy', 2.5, 0, 'P');
INSERT INTO CRDRebateBrch (CO, Account, Branch, SeqNo, RebateNo, RebateCode, InterCompEx)
VALUES ('01', 'HVD001', '001', 1, 12, 'GROW', 'N'), ('01', 'HVD001', '002', 1, 12, 'GROW', 'N');
INSERT INTO CRDRebateProd (CO, Account, RebateNo, SeqNo, StockCode, Description, RebatePerc, RebateValue, ValueType)
VALUES ('01', 'HVD001', 12, 1, 'MILK-2L', 'Full cream milk 2 l', 3, 0, 'P');
INSERT INTO CRDRebateScale (CO, Account, RebateNo, SeqNo, FromAmount, ToValue, RebatePerc, RebateValue, ValueType)
VALUES ('01', 'HVD001', 12, 1, 0, 100000, 1.5, 0, 'P'), ('01', 'HVD001', 12, 2, 100000.01, 999999999, 2.5, 0, 'P');

INSERT INTO GLGAccMaster (CO, GLAccNo, AccType, GLCategory, Description, AllowJnls) VALUES
  ('01', 1000, 'B', 'CASH', 'Cash on hand', 'Y'),
  ('01', 4000, 'I', 'SALES', 'Sales', 'N'),
  ('01', 5000, 'E', 'COS', 'Cost of sales', 'N');
INSERT INTO GLGCBTxTp (TxTp, Description, DrCr, VATInd) VALUES
  ('DEP', 'Deposit', 'D', 'N'),
  ('PAY', 'Payment', 'C', 'Y');

INSERT INTO SVRTrig (Status, CO, Branch, TxTp, Account, DocNo, StockCode, CreateDate, CreateTime, CreateUser) VALUES
  ('0', '01', '001', 'CRDCAT', '', '', '', '@TODAY@', '08:20:00', 'DEMO'),
  ('0', '01', '001', 'CRDMSA', 'HVD001', '', '', '@TODAY@', '08:20:01', 'DEMO'),
  ('0', '01', '001', 'CRDRBA', 'HVD001', '12', '', '@TODAY@', '08:20:02', 'DEMO'),
  ('0', '01', '001', 'GLGACM', '', '', 'GL', '@TODAY@', '08:20:03', 'DEMO'),
  ('0', '01', '001', 'GLGCBT', '', '', 'GL', '@TODAY@', '08:20:04', 'DEMO'),
  ('0', '01', '001', 'CRDMSA', 'GONE01', '', '', '@TODAY@', '08:20:05', 'DEMO');

-- Store 001 holds last year's rebate agreement 11 of creditor HVD001, still open: the download
-- of agreement 12 closes it. Creditor GONE01 is no longer at head office; the store keeps it.
INSERT INTO CRDRebateMst (CO, Account, SubAccount, RebateNo, Description, FromDate, ToDate, Status)
VALUES ('01', 'HVD001', '', 11, 'Dairy growth rebate 2025', '2025/01/01', '2025/12/31', 'A');
INSERT INTO CRDRebateDet (CO, Account, SubAccount, RebateNo, SeqNo, RebateCode, Description, RebatePerc, ValueType)
VALUES ('01', 'HVD001', '', 11, 1, 'GROW', 'Growth on purchases', 2, 'P');
INSERT INTO CRDMaster (CO, Branch, Account, Name, Status) VALUES ('01', '000', 'GONE01', 'Closed Supplier', 'A');

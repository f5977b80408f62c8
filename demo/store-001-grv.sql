-- Store 001 finished a goods-received voucher from its dairy supplier and a return to company
-- 02, its inter-company supplier "02", both numbered 5001 (vouchers and returns are numbered
-- apart): both go up to head office, and the return goes on to branch 02 of company 02 as a
-- parked credit note. A return to supplier NOSUP9, which the store's creditors do not know,
-- stays at the store and says so.
INSERT INTO CRDMaster (CO, Branch, Account, Name, GroupCode, Status)
VALUES ('01', '001', '02', 'Demo Global Wholesale', 'IC', 'A');

INSERT INTO STKGRVHead (CO, Branch, Account, TxTp, GRVNo, GRVDate, DocNo, DocDate, DocType, TaxIndicator,
                        DocTotalIncl, DocTotalExcl, DocTax, GRVTotalIncl, GRVTotalExcl, GRVTax, OrderNo, WH, GRVStatus,
                        AP, DetailLines)
VALUES ('01', '001', 'HVD001', 'STKGRV', '5001', '@TODAY@', 'DEL-881', '@TODAY@', 'I', 'E', 115, 100, 15, 115, 100,
        15, '0', 'MAIN', 'C', 1, 1),
       ('01', '001', '02', 'STKRTD', '5001', '@TODAY@', 'RET-17', '@TODAY@', 'C', 'I', 42, 36.12, 5.88, 42, 36.12,
        5.88, '0', 'MAIN', 'C', 1, 2),
       ('01', '001', 'NOSUP9', 'STKRTD', '5002', '@TODAY@', 'RET-18', '@TODAY@', 'C', 'I', 11.5, 10, 1.5, 11.5, 10,
        1.5, '0', 'MAIN', 'C', 1, 1);
INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, LinkCode, Description1, Wh, RecvQty,
                        RecvPrice, RecvTotal, RecvTax, RecvTaxCode, TaxRate, Units, LinkQty, TaxIndicator)
VALUES ('01', '001', 'HVD001', 'STKGRV', '5001', 1, 'MILK1', '', 'Fresh Milk 1L', 'MAIN', 50, 2, 100, 15, 'S', 15, 1,
        50, 'E'),
       ('01', '001', '02', 'STKRTD', '5001', 1, 'ICR300', '', 'Honey 500g', 'MAIN', 4, 10, 40, 5.6, 'S', 15, 1, 4, 'I'),
       ('01', '001', '02', 'STKRTD', '5001', 2, 'ICZ900', '', 'Tea Strainer', 'MAIN', 1, 2, 2, 0.28, 'S', 15, 1, 1, 'I'),
       ('01', '001', 'NOSUP9', 'STKRTD', '5002', 1, 'ICR300', '', 'Honey 500g', 'MAIN', 1, 11.5, 11.5, 1.5, 'S', 15, 1,
        1, 'I');
INSERT INTO STKGRVHSupp (CO, Branch, Account, TxTp, GRVNo, Supplier, Name, DocNo, DocTotalIncl, DocTotalExcl, DocTax)
VALUES ('01', '001', 'HVD001', 'STKGRV', '5001', 'HVD001', 'Highveld Dairies', 'DEL-881', 115, 100, 15);
INSERT INTO STKGRVHChg (CO, Branch, Account, TxTp, GRVNo, ChgDesc, ChgType, ChgValue, ChgTotal, Costed)
VALUES ('01', '001', 'HVD001', 'STKGRV', '5001', 'Cold-chain delivery', 'V', 8, 8, 'Y');

INSERT INTO SVRTrig (Status, CO, Branch, TxTp, Account, DocNo, CreateDate, CreateTime, CreateUser) VALUES
  ('0', '01', '001', 'STKGRV', 'HVD001', '5001', '@TODAY@', '11:02:00', 'DEMO'),
  ('0', '01', '001', 'STKRTD', '02', '5001', '@TODAY@', '11:04:00', 'DEMO'),
  ('0', '01', '001', 'STKRTD', 'NOSUP9', '5002', '@TODAY@', '11:06:00', 'DEMO');

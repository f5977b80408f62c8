-- Store 001 sells to debtor "02", which is company 02's branch 02 (its group is the company's
-- inter-company group): the sale goes to head office and on to branch 02 as a goods-received
-- voucher. ICA100 is an item branch 02 holds; ICB200 it lacks and gets from the global master.
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue)
VALUES ('01', '', '', '', 64, 'Inter-company group', 'IC');
INSERT INTO DEBMaster (CO, Branch, Account, Name, InterCompany, GroupCode)
VALUES ('01', '001', '02', 'Demo Global Wholesale', 'N', 'IC');
INSERT INTO DOCHeader (CO, Branch, SourceBranch, TxTp, DocNo, Account, TranDate, TranTime, Name, Reference,
                       VATIndicator, TotalExcl, TotalVAT, TotalIncl, AP, DetailLines)
VALUES ('01', '001', '001', 'POSASL', 'IC-9001', '02', '@TODAY@', '09:15:00', 'Demo Global Wholesale', 'PO 77',
        'E', 260, 39, 299, 1, 3);
INSERT INTO DOCDetails (CO, Branch, TxTp, DocNo, Account, TranDate, LineNo, StockCode, LinkCode, Description1,
                        Quantity, Units, LineTotalExcl, LineTotalIncl, LineVAT, VATCode, VATRate)
VALUES ('01', '001', 'POSASL', 'IC-9001', '02', '@TODAY@', 1, 'ICA100', '', 'Tea 100 bags', 4, 1, 80, 92, 12, 'S', 15),
       ('01', '001', 'POSASL', 'IC-9001', '02', '@TODAY@', 2, 'ICB200', '', 'Coffee 1kg', 2, 1, 120, 138, 18, 'S', 15),
       ('01', '001', 'POSASL', 'IC-9001', '02', '@TODAY@', 3, 'ICA100', '', 'Tea 100 bags', 2, 1, 60, 69, 9, 'S', 15);
INSERT INTO DOCSerials (CO, Branch, TxTp, Tillno, DocNo, Account, TranDate, LineNo, StockCode, LinkCode, Serialno)
VALUES ('01', '001', 'POSASL', '', 'IC-9001', '02', '@TODAY@', 2, 'ICB200', '', 'CB-0001');
INSERT INTO SVRTrig (Status, CO, Branch, TxTp, Account, DocNo, CreateDate, CreateTime, CreateUser)
VALUES ('0', '01', '001', 'POSASL', '02', 'IC-9001', '@TODAY@', '09:16:00', 'DEMO');

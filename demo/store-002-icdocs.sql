-- Store 002 numbers its own sales, and its sale IC-9001 to company 02 is another sale than
-- store 001's IC-9001: branch 02 receives it as a voucher of its own.
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue)
VALUES ('01', '', '', '', 64, 'Inter-company group', 'IC');
INSERT INTO DEBMaster (CO, Branch, Account, Name, InterCompany, GroupCode)
VALUES ('01', '002', '02', 'Demo Global Wholesale', 'N', 'IC');
INSERT INTO DOCHeader (CO, Branch, SourceBranch, TxTp, DocNo, Account, TranDate, TranTime, Name, Reference,
                       VATIndicator, TotalExcl, TotalVAT, TotalIncl, AP, DetailLines)
VALUES ('01', '002', '002', 'POSASL', 'IC-9001', '02', '@TODAY@', '10:05:00', 'Demo Global Wholesale', 'PO 81',
        'E', 100, 15, 115, 1, 1);
INSERT INTO DOCDetails (CO, Branch, TxTp, DocNo, Account, TranDate, LineNo, StockCode, LinkCode, Description1,
                        Quantity, Units, LineTotalExcl, LineTotalIncl, LineVAT, VATCode, VATRate)
VALUES ('01', '002', 'POSASL', 'IC-9001', '02', '@TODAY@', 1, 'ICA100', '', 'Tea 100 bags', 5, 1, 100, 115, 15, 'S', 15);
INSERT INTO SVRTrig (Status, CO, Branch, TxTp, Account, DocNo, CreateDate, CreateTime, CreateUser)
VALUES ('0', '01', '002', 'POSASL', '02', 'IC-9001', '@TODAY@', '10:06:00', 'DEMO');

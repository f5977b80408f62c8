-- Head office sends store 001 a purchase order it raised for the store, and a manual invoice and
-- a manual credit note it booked against one of the store's debtors (the store gets them open and
-- unauthorised, as its own invoice and credit note); an order whose lines were never captured
-- stays behind with the reason.
INSERT INTO PUROrdHdr (CO, Branch, Account, OrderNo, OrderDate, DeliveryDate, Name, Buyer, Status, VATIndicator,
                       TotalVAT, TotalExcl, TotalIncl, WH, DetailLines)
VALUES ('01', '001', 'SUP02', 3002, '@TODAY@', '@TOMORROW@', 'Demo Bakery Supplies', 'Head Office Buying', 'O', 'E',
        45, 300, 345, 'MAIN', 3),
       ('01', '001', 'SUP02', 3003, '@TODAY@', '@TOMORROW@', 'Demo Bakery Supplies', 'Head Office Buying', 'O', 'E',
        0, 0, 0, 'MAIN', 0);
INSERT INTO PUROrdDet (CO, Branch, Account, Orderno, LineNo, StockCode, LinkCode, Description1, Quantity, Price,
                       PriceExcl, TotalExcl, TotalIncl, VATCode, VATRate, Wh, Units)
VALUES ('01', '001', 'SUP02', 3002, 1, 'BREAD1', '', 'White Bread 700g', 50, 2, 2, 100, 115, 'S', 15, 'MAIN', 1),
       ('01', '001', 'SUP02', 3002, 2, 'ROLL06', '', 'Bread Rolls 6', 40, 2.5, 2.5, 100, 115, 'S', 15, 'MAIN', 1),
       ('01', '001', 'SUP02', 3002, 3, 'FLOUR2', '', 'Cake Flour 2.5kg', 10, 10, 10, 100, 115, 'S', 15, 'MAIN', 1);

INSERT INTO DEBDocHdr (CO, Branch, TxTp, DocNo, Account, MainAccount, SourceBranch, TranDate, DocumentRef,
                       DocumentDate, Reference, Details, VATIndicator, VATCode, VATRate, AmountExcl, AmountIncl,
                       AmountVAT, Status, DTODate, DTOTime, DTOUser, AuthDate, AuthTime, AuthUser, GLSplitNo)
VALUES ('01', '001', 'GSMMIN', 'MI-601', 'C100', 'C100', 'HO', '@TODAY@', 'Marketing levy', '@TODAY@', 'MI-601',
        'Quarterly marketing levy', 'E', 'S', 15, 200, 230, 30, 'A', '2025/12/31', '17:00:00', 'HQUSER', '2025/12/31',
        '17:05:00', 'HQMANAGER', 1),
       ('01', '001', 'GSMMCR', 'MC-602', 'C100', 'C100', 'HO', '@TODAY@', 'Levy rebate', '@TODAY@', 'MC-602',
        'Marketing levy rebate', 'E', 'S', 15, 50, 57.5, 7.5, 'A', '2025/12/31', '17:10:00', 'HQUSER', '2025/12/31',
        '17:15:00', 'HQMANAGER', 1);
INSERT INTO DEBDocSplitGL (CO, Branch, TxTp, DocNo, Account, GLSplitNo, GLAccNo, GLSubAccNo, GLAccDesc, VATAmount,
                           SourceBranch, Details, AmountExcl, AmountIncl, VATCode)
VALUES ('01', '001', 'GSMMIN', 'MI-601', 'C100', 1, 4300, 0, 'Marketing levy', 30, 'HO', 'Levy', 200, 230, 'S'),
       ('01', '001', 'GSMMCR', 'MC-602', 'C100', 1, 4300, 0, 'Marketing levy', 7.5, 'HO', 'Levy rebate', 50, 57.5, 'S');

INSERT INTO SVRTrig (Status, CO, Branch, TxTp, Account, DocNo, CreateDate, CreateTime, CreateUser)
VALUES ('0', '01', '001', 'PURORD', 'SUP02', '3002', '@TODAY@', '09:30:00', 'DEMO'),
       ('0', '01', '001', 'GSMMIN', 'C100', 'MI-601', '@TODAY@', '09:31:00', 'DEMO'),
       ('0', '01', '001', 'PURORD', 'SUP02', '3003', '@TODAY@', '09:32:00', 'DEMO'),
       ('0', '01', '001', 'GSMMCR', 'C100', 'MC-602', '@TODAY@', '09:33:00', 'DEMO');

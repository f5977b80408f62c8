-- Store 001 sends head office a purchase order it raised, a manual invoice and a manual credit
-- note; a credit note whose ledger splits were never captured stays behind with the reason.
INSERT INTO PUROrdHdr (CO, Branch, Account, OrderNo, OrderDate, DeliveryDate, Name, Buyer, Status, VATIndicator,
                       TotalVAT, TotalExcl, TotalIncl, Notes, WH, DetailLines)
VALUES ('01', '001', 'SUP01', 3001, '@TODAY@', '@TOMORROW@', 'Demo Dairy Suppliers', 'Nomsa', 'O', 'E',
        27, 180, 207, 'Deliver before 10:00, it''s the back door', 'MAIN', 2);
INSERT INTO PUROrdDet (CO, Branch, Account, Orderno, LineNo, StockCode, LinkCode, Description1, Quantity, Price,
                       PriceExcl, TotalExcl, TotalIncl, VATCode, VATRate, Wh, Units)
VALUES ('01', '001', 'SUP01', 3001, 1, 'MILK1', '', 'Full Cream Milk 1L', 60, 2, 2, 120, 138, 'S', 15, 'MAIN', 1),
       ('01', '001', 'SUP01', 3001, 2, 'YOGH500', '', 'Plain Yoghurt 500g', 20, 3, 3, 60, 69, 'S', 15, 'MAIN', 1);
INSERT INTO PUROrdDetPrice (CO, Branch, Account, OrderNo, LineNo, StockCode, LinkCode, PriceCode, Description, Units,
                            Excl, Incl)
VALUES ('01', '001', 'SUP01', 3001, 1, 'MILK1', '', '01', 'Retail', 1, 2.6, 2.99);

INSERT INTO DEBDocHdr (CO, Branch, TxTp, DocNo, Account, MainAccount, SourceBranch, TranDate, DocumentRef,
                       DocumentDate, Reference, Details, VATIndicator, VATCode, VATRate, AmountExcl, AmountIncl,
                       AmountVAT, Status, DTODate, DTOTime, DTOUser, AuthDate, AuthTime, AuthUser, GLSplitNo)
VALUES ('01', '001', 'DEBMIN', 'MI-501', 'C100', 'C100', '001', '@TODAY@', 'Hall hire', '@TODAY@', 'MI-501',
        'Hall hire and cleaning', 'E', 'S', 15, 500, 575, 75, 'A', '@TODAY@', '08:30:00', 'NOMSA', '@TODAY@',
        '08:45:00', 'MANAGER', 2),
       ('01', '001', 'DEBMCR', 'MC-502', 'C100', 'C100', '001', '@TODAY@', 'Refund', '@TODAY@', 'MC-502',
        'Overcharge refund', 'E', 'S', 15, 40, 46, 6, 'O', '@TODAY@', '08:50:00', 'NOMSA', '', '', '', 0),
       ('01', '001', 'DEBMCR', 'MC-503', 'C100', 'C100', '001', '@TODAY@', 'Hall hire', '@TODAY@', 'MC-503',
        'Hall hire credit, short booking', 'E', 'S', 15, 80, 92, 12, 'A', '@TODAY@', '08:55:00', 'NOMSA', '@TODAY@',
        '09:05:00', 'MANAGER', 2);
INSERT INTO DEBDocSplitGL (CO, Branch, TxTp, DocNo, Account, GLSplitNo, GLAccNo, GLSubAccNo, GLAccDesc, VATAmount,
                           SourceBranch, Details, AmountExcl, AmountIncl, VATCode)
VALUES ('01', '001', 'DEBMIN', 'MI-501', 'C100', 1, 4100, 0, 'Hall hire income', 60, '001', 'Hall hire', 400, 460, 'S'),
       ('01', '001', 'DEBMIN', 'MI-501', 'C100', 2, 4150, 0, 'Cleaning income', 15, '001', 'Cleaning', 100, 115, 'S'),
       ('01', '001', 'DEBMCR', 'MC-503', 'C100', 1, 4100, 0, 'Hall hire income', 9, '001', 'Hall hire', 60, 69, 'S'),
       ('01', '001', 'DEBMCR', 'MC-503', 'C100', 2, 4150, 0, 'Cleaning income', 3, '001', 'Cleaning', 20, 23, 'S');

INSERT INTO SVRTrig (Status, CO, Branch, TxTp, Account, DocNo, CreateDate, CreateTime, CreateUser)
VALUES ('0', '01', '001', 'PURORD', 'SUP01', '3001', '@TODAY@', '09:20:00', 'DEMO'),
       ('0', '01', '001', 'DEBMIN', 'C100', 'MI-501', '@TODAY@', '09:21:00', 'DEMO'),
       ('0', '01', '001', 'DEBMCR', 'C100', 'MC-502', '@TODAY@', '09:22:00', 'DEMO'),
       ('0', '01', '001', 'DEBMCR', 'C100', 'MC-503', '@TODAY@', '09:23:00', 'DEMO');

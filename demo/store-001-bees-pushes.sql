-- Store 001 and BEES, the accounts and invoices side: a bottle store that orders through BEES
-- with its addresses and sales representative, the lager's BEES price list, a sales order the
-- bottle store placed through BEES that is now invoiced, the invoice, and a cash invoice of a
-- walk-in customer. Triggers: the account push, the lager's inventory and price pushes, the
-- invoice push (it queues the order's update for the next pass) and the walk-in invoice, which
-- fails: the walk-in customer has no account to send it to. Then the invoice is reopened, and
-- the bottle store, the lager's inventory and its BEES price list are withdrawn again.
INSERT INTO DEBMaster (CO, Branch, Account, Name, TradeName, Contact, Telephone, CellPhone, Email, VATNumber, Status,
                       BEESInd, PayMthd, TermFrom, TermFromValue, TermFromType, PriceCat, LicenseNo, LicenseType,
                       LicenseDescription, LicenseExpDate, CreateDate, CreateTime)
VALUES ('01', '001', 'BOTTLE3', 'Riverside Liquors CC', 'Riverside Bottle Store', 'Lerato Mokoena', '016 555 0133',
        '083 555 0133', 'orders@riverside.example', '4770112233', 'O', 'Y', 'Bank Transfer', 'I', 30, 'D',
        'BEESLIST', 'GLB-0133', 'RETAIL', 'Off-consumption licence', '2099/02/28', '2025/09/01', '10:00:00');
INSERT INTO DEBMstAddresses (CO, Branch, Account, BillingAddr, ShippingAddr, Address1, Address2, Telephone)
VALUES ('01', '001', 'BOTTLE3', 'Y', 'N', '3 River Road', 'Vanderbijlpark', '016 555 0133'),
       ('01', '001', 'BOTTLE3', 'N', 'Y', 'Loading bay, 3 River Road', 'Vanderbijlpark', '');
INSERT INTO DEBContacts (CO, Branch, Account, Title, Name, Email, Cellphone)
VALUES ('01', '001', 'BOTTLE3', 'MAIN', 'Pieter Naidoo', 'pieter@vorlane-demo.example', '082 555 0199');

-- The lager's BEES price list: 75 a six-pack against a last cost of 60.
INSERT INTO SysPrices (CO, PriceCode, Description) VALUES ('01', 'BEESLIST', 'BEES retailers');
INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode, Description, Excl, Incl)
VALUES ('01', '001', 'LAGER6', '', 'BEESLIST', 'Lager 6 x 750 ml', 75, 86.25);

-- Sales order 4990 came from BEES as order BO-77120 and is now invoiced in full.
INSERT INTO ORDHeader (CO, Branch, SourceBranch, TxTp, DocNo, Account, TranDate, TranTime, DeliveryDate,
                       DeliveryMethod, Status, DocOrigin, DocOriginRef, PurchaseOrder, TermDays, TotalExcl, TotalVAT,
                       TotalIncl)
VALUES ('01', '001', '001', 'DEBSOR', '4990', 'BOTTLE3', '@TODAY@', '07:45:00', '@TOMORROW@', 'REGULAR', '9',
        'B2B_APP', 'BO-77120', 'RB-311', 30, 750, 112.5, 862.5);
INSERT INTO ORDDetails (CO, Branch, SourceBranch, TxTp, DocNo, Account, LineNo, StockCode, LinkCode, StockType, WH,
                        Units, Quantity, QtyInvoice, Dept, BasePrice, PriceExcl, LineTotalExcl, LineVAT, LineTotalIncl,
                        FreeLineInd)
VALUES ('01', '001', '001', 'DEBSOR', '4990', 'BOTTLE3', 1, 'LAGER6', '', 'S', 'MAIN', 6, 10, 10, 'BEV', 75, 75, 750,
        112.5, 862.5, 'N');

-- The invoice of that order, and a walk-in customer's cash invoice.
INSERT INTO DOCHeader (CO, Branch, SourceBranch, TxTp, DocNo, Account, TranDate, TranTime, PaymentDate, TermDays,
                       DocOrigin, PurchaseOrder, BaseType, BaseRef, TotalExcl, TotalVAT, TotalIncl)
VALUES ('01', '001', '001', 'DEBINV', 'IV-7701', 'BOTTLE3', '@TODAY@', '11:30:00', '@TOMORROW@', 30, 'VORLANE',
        'RB-311', 'DEBSOR', '4990', 750, 112.5, 862.5),
       ('01', '001', '001', 'DEBINV', 'IV-7702', 'WALKIN', '@TODAY@', '11:42:00', '@TODAY@', 0, 'VORLANE', '', '', '',
        60, 9, 69);
INSERT INTO DOCDetails (CO, Branch, SourceBranch, TxTp, DocNo, Account, LineNo, StockCode, LinkCode, StockType, Dept,
                        Units, Quantity, PriceExcl, LineTotalExcl, LineVAT, LineTotalIncl, FreeLineInd)
VALUES ('01', '001', '001', 'DEBINV', 'IV-7701', 'BOTTLE3', 1, 'LAGER6', '', 'S', 'BEV', 6, 10, 75, 750, 112.5, 862.5,
        'N'),
       ('01', '001', '001', 'DEBINV', 'IV-7702', 'WALKIN', 1, 'LAGER6', '', 'S', 'BEV', 6, 1, 60, 60, 9, 69, 'N');

INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode, PriceCode, Account, DocNo, Text1, CreateDate, CreateTime,
                     CreateUser)
VALUES
  ('0', '01', '001', 'BEEACA', '', '', 'BOTTLE3', '', '', '@TODAY@', '08:30:00', 'DEMO'),
  ('0', '01', '001', 'BEEINA', 'LAGER6', '', '', '', '', '@TODAY@', '08:30:01', 'DEMO'),
  ('0', '01', '001', 'BEEPRA', 'LAGER6', 'BEESLIST', '', '', 'PRICE_LIST', '@TODAY@', '08:30:02', 'DEMO'),
  ('0', '01', '001', 'BEEIVA', '', '', 'BOTTLE3', 'IV-7701', 'DEBINV', '@TODAY@', '11:31:00', 'DEMO'),
  ('0', '01', '001', 'BEEIVA', '', '', 'WALKIN', 'IV-7702', 'DEBINV', '@TODAY@', '11:43:00', 'DEMO'),
  ('0', '01', '001', 'BEEIVU', '', '', 'BOTTLE3', 'IV-7701', 'DEBINV', '@TODAY@', '11:44:00', 'DEMO'),
  ('0', '01', '001', 'BEEACD', '', '', 'BOTTLE3', '', '', '@TODAY@', '11:50:00', 'DEMO'),
  ('0', '01', '001', 'BEEIND', 'LAGER6', '', '', '', '', '@TODAY@', '11:50:01', 'DEMO'),
  ('0', '01', '001', 'BEEPRD', 'LAGER6', 'BEESLIST', '', '', 'PRICE_LIST', '@TODAY@', '11:50:02', 'DEMO');

-- Store 001 tells BEES of its own sales orders (the lager and the delivery item of
-- store-001-bees.sql): a shebeen that orders through BEES, an order taken at the counter that
-- BEES is to hear of (posted), an order BEES placed and the store has since confirmed (patched:
-- its line keeps the key BEES gave it, the free glass gets a key of its own), an invoiced
-- order whose delivery date has passed (reported delivered), and a patch for an order the
-- store does not have (it fails). Last, the confirmed order is withdrawn at BEES.
INSERT INTO DEBMaster (CO, Branch, Account, Name, TradeName, Telephone, CellPhone, Email, VATNumber, VATIndicator,
                       PayMthd, BEESInd, MonthEnd)
VALUES ('01', '001', 'SHEBEEN1', 'Mama Joy Trading', 'Mama Joy''s', '011 555 0202', '082 555 0202',
        'joy@mamajoy.example', '', 'I', 'Bank Transfer', 'Y', 30);
INSERT INTO DEBMstAddresses (CO, Branch, Account, BillingAddr, ShippingAddr, Address1, Address2, Latitude, Longitude)
VALUES ('01', '001', 'SHEBEEN1', 'Y', 'Y', '4 Vilakazi Street', 'Orlando West', '-26.2381', '27.9086');
INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Description1, VATCode, Status, Units, DefaultWH)
VALUES ('01', '001', 'S', 'GLASS', '', 'Branded glass', 'S', 'A', 1, 'MAIN');
INSERT INTO ORDHeader (CO, Branch, SourceBranch, TxTp, DocNo, Account, Status, TranDate, TranTime, DeliveryDate,
                       DeliveryMethod, TotalExcl, TotalIncl, TotalVAT, Notes, PurchaseOrder, DocOriginRef, TermDays,
                       UField4)
VALUES
  ('01', '001', '001', 'DEBSOR', '4001', 'SHEBEEN1', '0', '@TODAY@', '09:05:00', '@TOMORROW@', 'DELIVERY',
   390.43, 449, 58.57, 'Counter order', 'MJ-12', '', 30, ''),
  ('01', '001', '001', 'DEBSOR', '4002', 'SHEBEEN1', '2', '@TODAY@', '07:40:00', '@TOMORROW@', 'DELIVERY',
   180, 207, 27, 'Side gate', 'MJ-13', 'B2B-8001', 30, ''),
  ('01', '001', '001', 'DEBSOR', '4003', 'SHEBEEN1', '9', '2026/01/15', '08:00:00', '2026/01/16', 'REGULAR',
   180, 207, 27, '', 'MJ-9', 'B2B-7001', 30, NULL);
INSERT INTO ORDDetails (CO, Branch, SourceBranch, TxTp, DocNo, Account, LineNo, StockCode, LinkCode, StockType,
                        FreeLineInd, Dept, Quantity, BasePrice, PriceExcl, LineTotalExcl, LineVAT, LineTotalIncl, Text4)
VALUES
  ('01', '001', '001', 'DEBSOR', '4001', 'SHEBEEN1', 1, 'LAGER6', '', 'S', 'N', 'BEV', 4, 103.5, 90, 360, 54, 414, ''),
  ('01', '001', '001', 'DEBSOR', '4001', 'SHEBEEN1', 2, 'DELIVERY', '', 'S', 'N', 'FEE', 1, 35, 30.43, 30.43, 4.57,
   35, ''),
  ('01', '001', '001', 'DEBSOR', '4002', 'SHEBEEN1', 1, 'LAGER6', '', 'S', 'N', 'BEV', 2, 103.5, 90, 180, 27, 207,
   'b2b-item-8001-1'),
  ('01', '001', '001', 'DEBSOR', '4002', 'SHEBEEN1', 2, 'GLASS', '', 'S', 'Y', 'GLS', 2, 0, 0, 0, 0, 0, ''),
  ('01', '001', '001', 'DEBSOR', '4003', 'SHEBEEN1', 1, 'LAGER6', '', 'S', 'N', 'BEV', 2, 103.5, 90, 180, 27, 207,
   'b2b-item-7001-1');
INSERT INTO SVRTrig (Status, CO, Branch, TxTp, Account, DocNo, CreateDate, CreateTime, CreateUser)
VALUES
  ('0', '01', '001', 'BEEODA', 'SHEBEEN1', '4001', '@TODAY@', '09:06:00', 'DEMO'),
  ('0', '01', '001', 'BEEODU', 'SHEBEEN1', '4002', '@TODAY@', '09:06:01', 'DEMO'),
  ('0', '01', '001', 'BEEODC', 'SHEBEEN1', '', '@TODAY@', '09:06:02', 'DEMO'),
  ('0', '01', '001', 'BEEODU', 'SHEBEEN1', '4999', '@TODAY@', '09:06:03', 'DEMO'),
  ('0', '01', '001', 'BEEODD', 'SHEBEEN1', '4002', '@TODAY@', '09:06:04', 'DEMO');

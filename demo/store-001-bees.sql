-- Store 001 and BEES: the API settings (the demo's fake BEES server), the order settings,
-- a lager BEES sells, the delivery-fee item, a retailer that orders through BEES, and the
-- triggers: the item push, the withdrawal of a cider the store no longer sells through BEES,
-- an item withdrawal for a code the store does not have (it fails), and the import of the pending orders (one for the retailer, one for an unknown account).
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue)
VALUES
  ('01', '001', 'SYS', '', 199, 'BEES base address', '@BEESURL@'),
  ('01', '001', 'SYS', '', 200, 'BEES client id', 'demo-client'),
  ('01', '001', 'SYS', '', 201, 'BEES client secret', 'demo-secret&+= x'),
  ('01', '001', 'SYS', '', 202, 'BEES country', 'ZA'),
  ('01', '001', 'SYS', '', 216, 'BEES vendor id', 'VORLANE-DEMO'),
  ('01', '', '', '', 3, 'Cost basis method', 'L'),
  ('01', '', '', '', 62, 'Default debtor price code', 'RETAIL'),
  ('01', '001', '', '', 1, 'Warehouse of imported orders', 'MAIN'),
  ('01', '001', '', '', 143, 'Transport item of imported orders', 'DELIVERY');
INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Description1, VATCode, Status, Units, DefaultWH,
                       SellDecimal, LastCostExcl, LastCostIncl, BeverageItem, IsEnabled, IsAlcoholic, AlcoholVolume,
                       BrandID, ContainerID, PackageID, FriendlyName, BriefDescription, DeptCode, MaxQty, MinQty,
                       PalletQuantity)
VALUES
  ('01', '001', 'S', 'LAGER6', '', 'Lager 6 x 750 ml', 'S', 'A', 6, 'MAIN', 2, 60, 69, 'Y', 'Y', 'Y', 5,
   'BR01', 'BTL750', 'TRAY24', 'Highveld Lager', 'Crisp lager, six bottles', 'BEV', 50, 1, 40),
  ('01', '001', 'S', 'DELIVERY', '', 'Delivery fee', 'S', 'A', 1, 'MAIN', 2, 0, 0, 'N', 'Y', 'N', 0,
   '', '', '', '', '', 'FEE', 0, 0, 0),
  ('01', '001', 'S', 'CIDER4', '', 'Cider 4 x 330 ml', 'S', 'A', 4, 'MAIN', 2, 30, 34.5, 'Y', 'Y', 'Y', 4.5,
   'BR02', 'CAN330', 'PACK4', 'Orchard Cider', 'Dry cider, four cans', 'BEV', 20, 1, 80);
INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, Wh, OnHand) VALUES ('01', '001', 'LAGER6', '', 0, 'MAIN', 120);
INSERT INTO DEBMaster (CO, Branch, Account, Name, TradeName, Contact, Telephone, CellPhone, Email, VATNumber,
                       VATIndicator, SalesRep, MonthEnd, TermFromValue, Area)
VALUES ('01', '001', 'TAVERN1', 'Corner Tavern (Pty) Ltd', 'Corner Tavern', 'Sipho', '011 555 0101', '082 555 0101',
        'orders@cornertavern.example', '4123456789', 'I', 'REP1', 30, 30, 'NORTH');
INSERT INTO DEBMstAddresses (CO, Branch, Account, BillingAddr, ShippingAddr, Address1, Address2, Telephone)
VALUES ('01', '001', 'TAVERN1', 'Y', 'N', '12 Market Street', 'Newtown', '011 555 0101'),
       ('01', '001', 'TAVERN1', 'N', 'Y', 'Back entrance, 12 Market Street', 'Newtown', '');
INSERT INTO SYSNumbers (CO, Branch, Module, TxType, LastNumber)
VALUES ('01', '001', 'DEB', 'DEBSOR', 5000), ('01', '001', 'DEB', 'DEBDID', 9000);
INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode, CreateDate, CreateTime, CreateUser)
VALUES
  ('0', '01', '001', 'BEEITA', 'LAGER6', '@TODAY@', '08:20:00', 'DEMO'),
  ('0', '01', '001', 'BEEITD', 'CIDER4', '@TODAY@', '08:20:01', 'DEMO'),
  ('0', '01', '001', 'BEEITD', 'NOSUCH', '@TODAY@', '08:20:01', 'DEMO'),
  ('0', '01', '001', 'BEEODG', '', '@TODAY@', '08:20:02', 'DEMO');

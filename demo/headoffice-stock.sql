-- Head-office stock reference tables of company "01", and the triggers that copy them into
-- each store: brands to both stores, containers and packages to store 001.
INSERT INTO STKBrands (CO, BrandID, ParentID, BrandName) VALUES
  ('01', 'BR01', '', 'Highveld Dairy'),
  ('01', 'BR02', '', 'Karoo Meats'),
  ('01', 'BR03', 'BR01', 'Highveld Dairy Organic');
INSERT INTO STKUOMContainer (CO, ContainerID, Material, Name, Returnable, Size, UnitOfMeasurement) VALUES
  ('01', 'KEG50', 'Steel', 'Keg 50 l', 1, 50, 'L'),
  ('01', 'BTL750', 'Glass', 'Bottle 750 ml', 1, 0.75, 'L');
INSERT INTO STKUOMPackage (CO, PackageID, Count, ItemCount, Name, Pack, Size, UnitOfMeasurement) VALUES
  ('01', 'TRAY24', 1, 24, 'Tray of 24', 'TRY', 24, 'EA');

INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode, CreateDate, CreateTime, CreateUser) VALUES
  ('0', '01', '001', 'STKBRD', 'BRANDS', '@TODAY@', '08:05:00', 'DEMO'),
  ('0', '01', '001', 'STKPCT', 'CONTAINERS', '@TODAY@', '08:05:01', 'DEMO'),
  ('0', '01', '001', 'STKPKG', 'PACKAGES', '@TODAY@', '08:05:02', 'DEMO'),
  ('0', '01', '002', 'STKBRD', 'BRANDS', '@TODAY@', '08:05:03', 'DEMO');

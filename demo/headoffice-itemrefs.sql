-- Head-office lists of item MILK1 / 1L of store 001: alternate barcodes, suppliers (of both link
-- codes), an alternate stock code each way, and an associated item; the triggers that bring
-- each list to the store.
INSERT INTO STKAltBarcodes (CO, Branch, StockCode, LinkCode, Barcode, Description1, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'MILK1', '1L', '6001234500011', 'Full Cream Milk 1 l', '@TODAY@', '07:45:00', 'HOADMIN', 'HO-PC1'),
  ('01', '001', 'MILK1', '1L', '6001234500028', 'Full Cream Milk 1 l (promo)', '@TODAY@', '07:45:05', 'HOADMIN', 'HO-PC1');
INSERT INTO STKAltSuppliers (CO, Branch, StockCode, LinkCode, Account, Name, SuppCode, Units, PackSize, PackCase, CasePall, ReOrderType, PinRuleCode, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'MILK1', '1L', 'HVD001', 'Highveld Dairy', 'HD-1L', 1, 'EA', 12, 60, 'M', '', '@TODAY@', '07:46:00', 'HOADMIN', 'HO-PC1'),
  ('01', '001', 'MILK1', '2L', 'HVD001', 'Highveld Dairy', 'HD-2L', 1, 'EA', 6, 60, 'M', '', '@TODAY@', '07:46:05', 'HOADMIN', 'HO-PC1');
INSERT INTO STKAltStockCodes (CO, Branch, StockCode, LinkCode, AltStockCode, AltLinkCode, Description1, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'MILK1', '1L', 'MILK9', '1L', 'House brand milk 1 l', '@TODAY@', '07:47:00', 'HOADMIN', 'HO-PC1'),
  ('01', '001', 'MILK7', '1L', 'MILK1', '1L', 'Organic milk 1 l', '@TODAY@', '07:47:05', 'HOADMIN', 'HO-PC1');
INSERT INTO STKMstAssItems (CO, Branch, StockCode, LinkCode, AssStockCode, AssLinkCode, AssDescription1, OEMNumber, OEMBrand, EANNumber) VALUES
  ('01', '001', 'MILK1', '1L', 'CEREAL1', 'EA', 'Corn Flakes 500 g', '', '', '6001234509991');

INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode, LinkCode, Description1, CreateDate, CreateTime, CreateUser) VALUES
  ('0', '01', '001', 'STKABC', 'MILK1', '1L', 'Full Cream Milk 1 l', '@TODAY@', '08:06:00', 'DEMO'),
  ('0', '01', '001', 'STKASA', 'MILK1', '1L', 'Full Cream Milk 1 l', '@TODAY@', '08:06:01', 'DEMO'),
  ('0', '01', '001', 'STKAST', 'MILK1', '1L', 'Full Cream Milk 1 l', '@TODAY@', '08:06:02', 'DEMO'),
  ('0', '01', '001', 'STKASS', 'MILK1', '1L', 'Full Cream Milk 1 l', '@TODAY@', '08:06:03', 'DEMO');

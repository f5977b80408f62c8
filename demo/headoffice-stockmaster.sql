-- Head-office stock master of company "01" for store 001: an item with two link codes and
-- split codes, a kit with a component on a tax rate of its own, a size item, selling prices,
-- and the triggers that bring them to the store. Two triggers fail on purpose: an item and a
-- price head office does not have. Two removals: an item the store still has stock of
-- (archived) and one it has nothing of (deleted).
INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Description1, VATCode, DeptCode, Units, Weight,
                       Status, LastCostExcl, LastCostIncl, AvgCostExcl, AvgCostIncl, BuyCostExcl, BuyCostIncl,
                       BeverageItem, SizeItem, KitFunction, DTODate, DTOTime, DTOUser, DTOMacID)
VALUES
  ('01', '001', 'S', 'MILK1L', '', 'Full cream milk 1 l', 'S', 'DAIRY', 1, 1.03, 'A', 5, 5.75, 5, 5.75, 5, 5.75,
   'Y', 'N', '', '@TODAY@', '07:30:00', 'HQ', 'HQPC'),
  ('01', '001', 'S', 'MILK1L', 'X6', 'Full cream milk 1 l x 6', 'S', 'DAIRY', 6, 6.18, 'A', 30, 34.5, 30, 34.5, 30,
   34.5, 'Y', 'N', '', '@TODAY@', '07:30:00', 'HQ', 'HQPC'),
  ('01', '001', 'K', 'BRKFST', '', 'Breakfast hamper', 'S', 'HAMPER', 1, 3.2, 'A', 0, 0, 0, 0, 0, 0, 'N', 'N', '1',
   '@TODAY@', '07:31:00', 'HQ', 'HQPC'),
  ('01', '001', 'S', 'TSHIRT', '', 'Cotton T-shirt', 'S', 'APPAREL', 1, 0.2, 'A', 40, 46, 40, 46, 40, 46, 'N', 'Y', '',
   '@TODAY@', '07:32:00', 'HQ', 'HQPC');
INSERT INTO STKMstSplitCodes (CO, Branch, StockCode, LinkCode, SplitCode, Description1, Units, PriceExcl, PriceIncl,
                              DTODate, DTOTime, DTOUser, DTOMacID)
VALUES
  ('01', '001', 'MILK1L', '', 1, 'Single', 1, 8.7, 10, '@TODAY@', '07:30:00', 'HQ', 'HQPC'),
  ('01', '001', 'MILK1L', '', 2, 'Half dozen', 6, 47.83, 55, '@TODAY@', '07:30:00', 'HQ', 'HQPC');
INSERT INTO STKKitMaster (CO, Branch, StockCode, KitStockCode, KitLinkCode, KitQty, KitLinkQty, KitUnits, KitProdItem,
                          DTODate, DTOTime, DTOUser, DTOMacID)
VALUES
  ('01', '001', 'BRKFST', 'MILK1L', '', 2, 1, 1, 'N', '@TODAY@', '07:31:00', 'HQ', 'HQPC'),
  ('01', '001', 'BRKFST', 'COFFEE', '', 1, 1, 1, 'N', '@TODAY@', '07:31:00', 'HQ', 'HQPC');
INSERT INTO STKMstSizes (CO, Branch, StockCode, LinkCode, Seq, SizeCode, Quantity, CostExcl, CostIncl, SellExcl, SellIncl)
VALUES
  ('01', '001', 'TSHIRT', '', 1, 'S', 0, 40, 46, 86.96, 100),
  ('01', '001', 'TSHIRT', '', 2, 'M', 0, 40, 46, 86.96, 100),
  ('01', '001', 'TSHIRT', '', 3, 'L', 0, 42, 48.3, 91.3, 105);
INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode, Description, FromDate, ToDate, Excl, Incl, Mup, Gp,
                      DTODate, DTOTime, DTOUser, DTOMacID, Version)
VALUES
  ('01', '001', 'MILK1L', '', 'RETAIL', 'Retail', '2026/01/01', '2099/12/31', 8.7, 10, 74, 42.53, '@TODAY@',
   '07:40:00', 'HQ', 'HQPC', '1.00.00'),
  ('01', '001', 'BRKFST', '', 'RETAIL', 'Retail', '2026/01/01', '2099/12/31', 86.96, 100, 50, 33.3, '@TODAY@',
   '07:41:00', 'HQ', 'HQPC', '1.00.00');

INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode, LinkCode, PriceCode, Description1, CreateDate, CreateTime,
                     CreateUser)
VALUES
  ('0', '01', '001', 'STKMS1', 'MILK1L', '', '', 'Full cream milk 1 l', '@TODAY@', '08:06:00', 'DEMO'),
  ('0', '01', '001', 'STKSP1', 'MILK1L', '', 'RETAIL', 'Full cream milk 1 l', '@TODAY@', '08:06:01', 'DEMO'),
  ('0', '01', '001', 'STKSP1', 'BRKFST', '', 'RETAIL', 'Breakfast hamper', '@TODAY@', '08:06:02', 'DEMO'),
  ('0', '01', '001', 'STKMS1', 'BRKFST', '', '', 'Breakfast hamper', '@TODAY@', '08:06:03', 'DEMO'),
  ('0', '01', '001', 'STKMS1', 'TSHIRT', '', '', 'Cotton T-shirt', '@TODAY@', '08:06:04', 'DEMO'),
  ('0', '01', '001', 'STKMSD', 'OLDTEA', '', '', 'Loose tea 500 g', '@TODAY@', '08:06:05', 'DEMO'),
  ('0', '01', '001', 'STKMSD', 'OLDJAM', '', '', 'Fig jam 250 g', '@TODAY@', '08:06:06', 'DEMO'),
  ('0', '01', '001', 'STKMS2', 'NOSUCH', '', '', 'An item head office never had', '@TODAY@', '08:06:07', 'DEMO'),
  ('0', '01', '001', 'STKSP2', 'MILK1L', '', 'TRADE', 'A price head office never had', '@TODAY@', '08:06:08', 'DEMO');

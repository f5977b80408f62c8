-- Store 001's side of the stock master: its warehouses, an offline till that hears of
-- every item and price (branch parameter 134), the standard tax rate, the kit's coffee
-- component on a tax rate of its own, a size it counted stock in, and the two items the
-- removals find: tea it still has stock of, jam it has nothing of.
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue)
VALUES
  ('01', '', '', '', 1, 'Standard VAT rate', '15'),
  ('01', '001', '', '', 134, 'Offline tills', 'Y');
INSERT INTO SysTax (CO, SeqNo, TaxCode, TaxDesc, TaxRate) VALUES
  ('01', 1, 'S', 'Standard', 15),
  ('01', 2, 'Z', 'Zero rated', 0),
  ('01', 3, 'R', 'Reduced', 10);
INSERT INTO SysWH (CO, Branch, WH, Description) VALUES
  ('01', '001', 'MAIN', 'Main store'),
  ('01', '001', 'BACK', 'Back room'),
  ('01', '001', 'DAMG', 'Damaged goods');
INSERT INTO POSTillMaster (CO, Branch, TillNo, OfflineTill) VALUES
  ('01', '001', '01', 'Y'),
  ('01', '001', '02', 'N');
INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Description1, VATCode, Status, LastCostExcl,
                       LastCostIncl, AvgCostExcl, AvgCostIncl, BuyCostExcl, BuyCostIncl)
VALUES
  ('01', '001', 'S', 'COFFEE', '', 'Ground coffee 250 g', 'R', 'A', 40, 44, 40, 44, 40, 44),
  ('01', '001', 'S', 'OLDTEA', '', 'Loose tea 500 g', 'S', 'A', 20, 23, 20, 23, 20, 23),
  ('01', '001', 'S', 'OLDJAM', '', 'Fig jam 250 g', 'S', 'A', 12, 13.8, 12, 13.8, 12, 13.8);
INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, Wh, OnHand) VALUES
  ('01', '001', 'OLDTEA', '', 0, 'MAIN', 4),
  ('01', '001', 'OLDJAM', '', 0, 'MAIN', 0);
INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode, Excl, Incl) VALUES
  ('01', '001', 'OLDJAM', '', 'RETAIL', 21.74, 25);
INSERT INTO STKMstSizes (CO, Branch, StockCode, LinkCode, Seq, SizeCode, Quantity) VALUES
  ('01', '001', 'TSHIRT', '', 9, 'XL', 0),
  ('01', '001', 'TSHIRT', '', 8, 'XXL', 3);

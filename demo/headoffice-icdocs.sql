-- The global item branch 02 does not hold yet: priced in the ranging price code "01", with
-- one barcode.
INSERT INTO GSMMaster (StockCode, LinkCode, StockType, Description1, VATCode, Units, Status, SplitCodeItem)
VALUES ('ICB200', '', 'N', 'Coffee Beans 1kg', 'S', 1, 'A', 'N');
INSERT INTO GSMPrice (StockCode, LinkCode, PriceCode, Description, Excl, Incl)
VALUES ('ICB200', '', '01', 'Retail', 79, 90.85);
INSERT INTO GSMAltBarcodes (StockCode, LinkCode, BarCode, Description1)
VALUES ('ICB200', '', '6009001000020', 'Coffee Beans 1kg');

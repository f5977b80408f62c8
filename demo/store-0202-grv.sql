-- Branch 02 of company 02 supplies store 001's company "01", its debtor in the inter-company
-- group: a return from it parks here as a credit note. It holds the honey (at its average
-- cost) but not the tea strainer, which is credited at no cost.
INSERT INTO DEBMaster (CO, Branch, Account, Name, GroupCode, InterCompany, BusAddress1, BusAddress2, Contact, Telephone)
VALUES ('02', '02', '01', 'Demo Retail Group', 'IC', 'N', '12 Market Street', 'Northcliff', 'Lerato Mokoena',
        '011 555 0101');
INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, StockType, Description1, VATCode, Units, Status, AvgCostExcl,
                       AvgCostIncl)
VALUES ('02', '02', 'ICR300', '', 'N', 'Honey 500g', 'S', 1, 'A', 6, 6.9);

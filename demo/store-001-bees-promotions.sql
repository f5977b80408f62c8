-- Store 001 and BEES, the offers side: two ciders of one variant, a spaza shop that orders
-- through BEES with its credit line and the amounts it owes, an assortment the shop may not
-- order, its statement file, a braai combo, a weekend promotion with item lines (one gives a
-- free cider) for the shop, a variant promotion on the ciders, and one trigger per push: the
-- assortment, the unavailable assortment, the delivery windows, the file, the credit line, the
-- combo, both promotions and both kinds of deals. Two fail on purpose: an unavailable
-- assortment without items, and a file whose transaction date is no date. Then the removals
-- and the combo's update: the lager leaves the assortment, the keg rule goes, a window of an
-- earlier week goes, the statement is deleted at BEES, the combo is switched off for the shop
-- and taken away, and both promotions and their deals are withdrawn.
INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Description1, VATCode, Status, Units, DefaultWH,
                       SellDecimal, LastCostExcl, LastCostIncl, BeverageItem, IsEnabled, IsAlcoholic, AlcoholVolume,
                       BrandID, ContainerID, PackageID, FriendlyName, BriefDescription, DeptCode, MaxQty, MinQty,
                       PalletQuantity, Variant)
VALUES
  ('01', '001', 'S', 'CIDER6', '', 'Apple cider 6 x 750 ml', 'S', 'A', 6, 'MAIN', 2, 54, 62.1, 'Y', 'Y', 'Y', 4.5,
   'BR01', 'BTL750', 'TRAY24', 'Orchard Cider', 'Dry apple cider, six bottles', 'BEV', 50, 1, 40, 'CIDER'),
  ('01', '001', 'S', 'CIDER12', '', 'Apple cider 12 x 750 ml', 'S', 'A', 12, 'MAIN', 2, 104, 119.6, 'Y', 'Y', 'Y',
   4.5, 'BR01', 'BTL750', 'TRAY24', 'Orchard Cider', 'Dry apple cider, twelve bottles', 'BEV', 25, 1, 20, 'CIDER');

-- The spaza shop: invoice terms of 30 days, a limit of 5 000 with 1 800 used; of what it owes,
-- 600 is 45 days old and so overdue.
INSERT INTO DEBMaster (CO, Branch, Account, Name, TradeName, Contact, Telephone, Email, Status, BEESInd, TermFrom,
                       TermFromValue, TermFromType, CreditLimit, TempCRLimit, TempCRLimitDate, Balance, CreateDate,
                       CreateTime)
VALUES ('01', '001', 'SPAZA7', 'Mama Thembi Trading', 'Thembi''s Spaza', 'Thembi Dube', '012 555 0107',
        'thembi@spaza7.example', 'O', 'Y', 'I', 30, 'D', 5000, 0, '', 1800, '2025/06/01', '09:00:00');
INSERT INTO DEBBalanceDue (CO, Branch, Account, DocNo, AgeDays, Amount)
VALUES ('01', '001', 'SPAZA7', 'INV-8801', 12, 1200), ('01', '001', 'SPAZA7', 'INV-8712', 45, 600);

-- Kegs are for taverns: the spaza shop may not order the large cider. Assortment NOITEMS has
-- its account but no item yet.
INSERT INTO STKAssortUnavailDeb (CO, Branch, AssortmentNo, Account)
VALUES ('01', '001', 'TAVERNONLY', 'SPAZA7'), ('01', '001', 'NOITEMS', 'SPAZA7');
INSERT INTO STKAssortUnavailDet (CO, Branch, AssortmentNo, StockCode, LinkCode)
VALUES ('01', '001', 'TAVERNONLY', 'CIDER12', '');

-- The shop's statement, kept at BEES until the end of the year; an older one whose
-- transaction date was typed wrong.
INSERT INTO SysFiles (CO, Branch, FileId, FileName, FileTitle, FilePurpose, FileType, FileUrl, FileExpDate,
                      FileExpTime, Account, TranDate, CreditBalance)
VALUES
  ('01', '001', 'STMT-SPAZA7', 'statement-spaza7.pdf', 'Monthly statement', 'STATEMENT', 'PDF',
   'https://files.example/statement-spaza7.pdf', '2099/12/31', '17:00:00', 'SPAZA7', '@TODAY@', '1800.00'),
  ('01', '001', 'STMT-OLD', 'statement-old.pdf', 'Old statement', 'STATEMENT', 'PDF',
   'https://files.example/statement-old.pdf', '', '', 'SPAZA7', '2026/13/45', '');

-- A braai combo: two six-packs of lager and one of cider, 300 down to 255.
INSERT INTO STKComboHdr (CO, Branch, ComboNo, Description, FromDate, ToDate, SellExcl, SellIncl, DefSellExcl,
                         DefSellIncl, MaxCust, Status)
VALUES ('01', '001', 70, 'Braai pack', '@TODAY@', '2099/12/31', 255, 293.25, 300, 345, 3, 'A');
INSERT INTO STKComboDet (CO, Branch, ComboNo, StockCode, LinkCode, Description, Quantity, SellExcl, DefSellExcl)
VALUES ('01', '001', 70, 'LAGER6', '', 'Lager 6 x 750 ml', 2, 85, 100),
       ('01', '001', 70, 'CIDER6', '', 'Apple cider 6 x 750 ml', 1, 85, 100);

-- The weekend promotion for the shop: lager from two six-packs at 90, and one cider free
-- for every six ciders.
INSERT INTO STKCprHdr (CO, Branch, CprNo, Description, FromDate, ToDate, CprType, Source, OnlineRange, Status)
VALUES ('01', '001', 'BEESWKND', 'Weekend specials', '@TODAY@', '2099/12/31', 'P', 'S', 'N', 'A');
INSERT INTO STKCprDet (CO, Branch, CprNo, StockCode, LinkCode, Description1, FromQty, ToQty, PriceExcl, PriceIncl,
                       FreeStockCode, FreeLinkCode, FreePer, FreeQty)
VALUES ('01', '001', 'BEESWKND', 'LAGER6', '', 'Lager 6 x 750 ml', 2, 20, 90, 103.5, '', '', 0, 0),
       ('01', '001', 'BEESWKND', 'CIDER6', '', 'Apple cider 6 x 750 ml', 6, 60, 95, 109.25, 'CIDER6', '', 6, 1);
INSERT INTO STKCprDeb (CO, Branch, CprNo, Account, Name)
VALUES ('01', '001', 'BEESWKND', 'SPAZA7', 'Mama Thembi Trading');

-- Cider by the case, any pack size: from five packs at 50 each.
INSERT INTO STKVarPromHdr (CO, Branch, VarPromNo, Description, FromDate, ToDate, VarPromType)
VALUES ('01', '001', 30, 'Cider by the case', '@TODAY@', '2099/12/31', 'Q');
INSERT INTO STKVarPromDet (CO, Branch, VarPromNo, VariantCode, FromQty, ToQty, PriceCode, Excl, Incl, VATCode)
VALUES ('01', '001', 30, 'CIDER', 5, 100, 'RETAIL', 50, 57.5, 'S');

INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode, Account, DocNo, Text1, Text2, CreateDate, CreateTime,
                     CreateUser)
VALUES
  ('0', '01', '001', 'BEEPIA', 'LAGER6', '', '', '', '', '@TODAY@', '08:40:00', 'DEMO'),
  ('0', '01', '001', 'BEEPUA', '', '', 'TAVERNONLY', '', '', '@TODAY@', '08:40:01', 'DEMO'),
  ('0', '01', '001', 'BEEPUA', '', '', 'NOITEMS', '', '', '@TODAY@', '08:40:02', 'DEMO'),
  ('0', '01', '001', 'BEEDWA', '', '', '', 'YYYYYYN', '150.00', '@TODAY@', '08:40:03', 'DEMO'),
  ('0', '01', '001', 'BEEFLA', '', '', 'STMT-SPAZA7', '', '', '@TODAY@', '08:40:04', 'DEMO'),
  ('0', '01', '001', 'BEEFLA', '', '', 'STMT-OLD', '', '', '@TODAY@', '08:40:05', 'DEMO'),
  ('0', '01', '001', 'BEECRD', '', 'SPAZA7', '', '', '', '@TODAY@', '08:40:06', 'DEMO'),
  ('0', '01', '001', 'BEECXA', '70', 'SPAZA7', '', '', '', '@TODAY@', '08:40:07', 'DEMO'),
  ('0', '01', '001', 'BEEXAA', '', '', 'BEESWKND', '', '', '@TODAY@', '08:40:08', 'DEMO'),
  ('0', '01', '001', 'BEEVXA', '', '', '30', '', '', '@TODAY@', '08:40:09', 'DEMO'),
  ('0', '01', '001', 'BEEXDA', '', '', 'BEESWKND', '', '', '@TODAY@', '08:40:10', 'DEMO'),
  ('0', '01', '001', 'BEEVDA', '', '', '30', '', '', '@TODAY@', '08:40:11', 'DEMO'),
  ('0', '01', '001', 'BEEPID', 'LAGER6', '', '', '', '', '@TODAY@', '08:41:00', 'DEMO'),
  ('0', '01', '001', 'BEEPUD', '', '', 'TAVERNONLY', '', '', '@TODAY@', '08:41:01', 'DEMO'),
  ('0', '01', '001', 'BEEDWD', '', '', '20260105', '', '', '@TODAY@', '08:41:02', 'DEMO'),
  ('0', '01', '001', 'BEEFLD', '', '', 'STMT-SPAZA7', 'STATEMENT', 'statement-spaza7.pdf', '@TODAY@', '08:41:03',
   'DEMO'),
  ('0', '01', '001', 'BEECXU', '70', 'SPAZA7', '', '', '', '@TODAY@', '08:41:04', 'DEMO'),
  ('0', '01', '001', 'BEECXD', '70', 'SPAZA7', '', '', '', '@TODAY@', '08:41:05', 'DEMO'),
  ('0', '01', '001', 'BEEXAD', '', '', 'BEESWKND', '', '', '@TODAY@', '08:41:06', 'DEMO'),
  ('0', '01', '001', 'BEEVXD', '', '', '30', '', '', '@TODAY@', '08:41:07', 'DEMO'),
  ('0', '01', '001', 'BEEXDD', '', '', 'BEESWKND', '', '', '@TODAY@', '08:41:08', 'DEMO'),
  ('0', '01', '001', 'BEEVDD', '', '', '30', '', '', '@TODAY@', '08:41:09', 'DEMO');

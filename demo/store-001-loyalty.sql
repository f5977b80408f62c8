-- Store 001's loyalty work: member 1001 joined here with a category and a card, bought with
-- a document worth points and redeemed points; two notices wait for the member's phone; and a
-- voucher of order 501 was redeemed at the till. Each upload tells store 002 through head office.
INSERT INTO POSVIPMembers (CO, VIPNo, SourceBranch, VIPCardNo, Name, Title, CellNo, EMail, DateJoined, Status,
                           VIPPackCode, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', 1001, '001', 'CARD-1001', 'Thandi O''Connor', 'Ms', '0825550101', 'thandi@example.com', '2026/02/01', 'A',
   'STD', '2026/03/01', '10:00:00', 'TILL1', 'POS-001');
INSERT INTO POSVIPMemCats (CO, VIPNo, VIPCatCode, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', 1001, 'FAMILY', '2026/03/01', '10:00:00', 'TILL1', 'POS-001');
INSERT INTO POSVIPMemCards (CO, VIPNo, OldCardNo, NewCardNo, SourceBranch, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', 1001, 'CARD-0999', 'CARD-1001', '001', '2026/03/01', '10:00:00', 'TILL1', 'POS-001');
INSERT INTO POSVIPDocs (CO, VIPNo, SourceBranch, TxTp, DocNo, TranDate, DocTotalExcl, DocTotalIncl, Points) VALUES
  ('01', 1001, '001', 'POSINV', 'INV-7001', '2026/03/02', 869.57, 1000, 12);
INSERT INTO POSVIPTxan (CO, VIPNo, TranDate, TxTp, Details, DocNo, Reference, DrCr, Points, SourceBranch) VALUES
  ('01', 1001, '2026/03/02', 'POSINV', 'Purchase', 'INV-7001', 'T1', 'C', 10, '001'),
  ('01', 1001, '2026/03/02', 'POSINV', 'Double points item', 'INV-7001', 'T1', 'C', 5, '001'),
  ('01', 1001, '2026/03/02', 'POSINV', 'Returned item', 'INV-7001', 'T1', 'D', -3, '001'),
  ('01', 1001, '2026/03/03', 'POSVRR', 'Points redeemed', 'RDM-11', 'T1', 'D', -8, '001');
INSERT INTO POSVIPDeviceTriggers (CO, Branch, Action, Action_Type, VIPNo, Title, Description, Status, Req_Date,
                                  Req_Time, Req_User, Req_MacID) VALUES
  ('01', '001', 'PUSH', 'POINTS', 1001, 'Points earned', 'You earned 12 points at Demo Store North', '0',
   '2026/03/02', '11:00:00', 'TILL1', 'POS-001'),
  ('01', '001', 'PUSH', 'WELCOME', 1001, 'Welcome', 'Welcome to the programme', '0', '2026/03/01', '10:00:05',
   'TILL1', 'POS-001');
INSERT INTO POSVouchers (CO, VoucherBranch, VoucherNo, VoucherType, DateCreated, VoucherExpDate, Amount, Status,
                         Account, Name, PaidDate, PaidTillNo, PaidTxTp, PaidDocNo, Cashed, DTODate, DTOTime, DTOUser,
                         DTOMacID, OrderNo, BufferPeriod) VALUES
  ('01', '000', 'V-0501-01', 'GIFT', '2026/01/10', '2026/12/31', 250, 'R', 'VCHACC', 'Gift vouchers 2026',
   '2026/03/03', 'T1', 'POSINV', 'INV-7003', 'Y', '2026/03/03', '12:00:00', 'TILL1', 'POS-001', 501, 30);

-- The uploads, and two that fail as they should: a document without point transactions,
-- and a voucher trigger whose order number is no number.
INSERT INTO POSVIPDocs (CO, VIPNo, SourceBranch, TxTp, DocNo, TranDate) VALUES
  ('01', 1001, '001', 'POSINV', 'INV-7002', '2026/03/02');
INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode, Account, SubAccount, DocNo, CreateDate, CreateTime, CreateUser)
VALUES
  ('0', '01', '001', 'VIPVM1', '', '1001', '', '', '@TODAY@', '08:20:00', 'DEMO'),
  ('0', '01', '001', 'VIPVDC', '', '1001', 'POSINV', 'INV-7001', '@TODAY@', '08:20:01', 'DEMO'),
  ('0', '01', '001', 'VIPVRR', '', '1001', '', 'RDM-11', '@TODAY@', '08:20:02', 'DEMO'),
  ('0', '01', '001', 'VIPPU1', '', '1001', '', '', '@TODAY@', '08:20:03', 'DEMO'),
  ('0', '01', '001', 'POSVVU', 'V-0501-01', 'VCHACC', '', '501', '@TODAY@', '08:20:04', 'DEMO'),
  ('0', '01', '001', 'VIPVDC', '', '1001', 'POSINV', 'INV-7002', '@TODAY@', '08:20:05', 'DEMO'),
  ('0', '01', '001', 'POSVVU', 'V-0501-01', 'VCHACC', '', '501A', '@TODAY@', '08:20:06', 'DEMO');

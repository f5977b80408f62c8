-- Vouchers and loyalty at head office: the loyalty stores (two active, one closed), the card
-- types, the trading branches that hear of a redeemed voucher, a new voucher order, and the
-- triggers that bring the store list to both stores, the card types to store 001 and the
-- voucher order to store 002.
INSERT INTO SysBranch (CO, Branch, BRName, TradingBranch, BranchCategory) VALUES
  ('01', '001', 'Demo Store North', 'Y', 'S'),
  ('01', '002', 'Demo Store South', 'Y', 'S'),
  ('01', '000', 'Demo Head Office', 'Y', 'H');
INSERT INTO GSMVIPStores (CO, COName, Branch, BRName, Status) VALUES
  ('01', 'Demo Trading', '001', 'Demo Store North', 'A'),
  ('01', 'Demo Trading', '002', 'Demo Store South', 'A'),
  ('01', 'Demo Trading', '003', 'Demo Store East (closed)', 'I');
INSERT INTO GSMVIPCardTypes (CO, CardType, Description, VIPContCode, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('HO', 'GOLD', 'Gold card', 'C12', '2026/01/05', '09:00:00', 'ADMIN', 'HQ-PC'),
  ('HO', 'SILV', 'Silver card', 'C12', '2026/01/05', '09:00:00', 'ADMIN', 'HQ-PC');
INSERT INTO POSVouchers (CO, VoucherBranch, VoucherNo, VoucherType, DateCreated, VoucherExpDate, Amount, Status,
                         Account, Name, OrderNo, BufferPeriod) VALUES
  ('01', '000', 'V-0502-01', 'GIFT', '2026/03/10', '2026/12/31', 100, 'I', 'VCHACC', 'Staff gift vouchers', 502, 30),
  ('01', '000', 'V-0502-02', 'GIFT', '2026/03/10', '2026/12/31', 100, 'I', 'VCHACC', 'Staff gift vouchers', 502, 30),
  ('01', '000', 'V-0502-03', 'GIFT', '2026/03/10', '2026/12/31', 100, 'I', 'VCHACC', 'Staff gift vouchers', 502, 30);

INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode, Account, DocNo, CreateDate, CreateTime, CreateUser) VALUES
  ('0', '01', '002', 'POSVON', '', 'VCHACC', '502', '@TODAY@', '07:55:03', 'DEMO');
INSERT INTO SVRTrig (Status, CO, Branch, TxTp, StockCode, CreateDate, CreateTime, CreateUser) VALUES
  ('0', '01', '001', 'VIPSTO', 'STORES', '@TODAY@', '07:55:00', 'DEMO'),
  ('0', '01', '002', 'VIPSTO', 'STORES', '@TODAY@', '07:55:01', 'DEMO'),
  ('0', '01', '001', 'GSMVCT', 'CARDS', '@TODAY@', '07:55:02', 'DEMO');

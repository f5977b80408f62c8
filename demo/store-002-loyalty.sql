-- Store 002 holds its own copy of voucher order 501 as issued; the redemption at store 001
-- reaches it as a paid state.
INSERT INTO POSVouchers (CO, VoucherBranch, VoucherNo, VoucherType, DateCreated, VoucherExpDate, Amount, Status,
                         Account, Name, OrderNo, BufferPeriod) VALUES
  ('01', '000', 'V-0501-01', 'GIFT', '2026/01/10', '2026/12/31', 250, 'I', 'VCHACC', 'Gift vouchers 2026', 501, 30);

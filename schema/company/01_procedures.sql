-- Stand-ins for the suite's own database procedures that the server calls with EXEC (the
-- embedded backend runs them in C++, src/platform/db/Procedures.cpp).

-- DEB_Get_BalanceDue reads the open amounts of a debtor account: TotalDUE is the sum of the
-- amounts older than the number of days asked for. A fixture: the suite's ageing is its own.
CREATE TABLE IF NOT EXISTS DEBBalanceDue (
  RecID   INTEGER PRIMARY KEY AUTOINCREMENT,
  CO      TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Branch  TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Account TEXT COLLATE TSQL NOT NULL DEFAULT '',
  DocNo   TEXT COLLATE TSQL DEFAULT '',
  AgeDays INTEGER NOT NULL DEFAULT 0,
  Amount  NUMERIC NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS DEBBalanceDue_Account ON DEBBalanceDue (CO, Branch, Account);

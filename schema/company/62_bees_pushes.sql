-- The company's price lists, as the BEES price push reads them.
CREATE TABLE IF NOT EXISTS SysPrices (
  RecID       INTEGER PRIMARY KEY AUTOINCREMENT,
  CO          TEXT COLLATE TSQL NOT NULL DEFAULT '',
  PriceCode   TEXT COLLATE TSQL NOT NULL DEFAULT '',
  Description TEXT COLLATE TSQL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS SysPrices_Key ON SysPrices (CO, PriceCode);

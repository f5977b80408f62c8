-- Parameter definitions with their defaults. ParmType: "C" company, "B" branch,
-- "U" user group, "M" module (ModCode names the module).
CREATE TABLE IF NOT EXISTS vcSysParmControl (
  RecID        INTEGER PRIMARY KEY AUTOINCREMENT,
  Suite        TEXT COLLATE TSQL NOT NULL DEFAULT '',
  ParmType     TEXT COLLATE TSQL NOT NULL DEFAULT '',
  ModCode      TEXT COLLATE TSQL NOT NULL DEFAULT '',
  ParmNo       INTEGER NOT NULL DEFAULT 0,
  ParmName     TEXT COLLATE TSQL DEFAULT '',
  DefaultValue TEXT COLLATE TSQL DEFAULT ''
);

-- Access right definitions; every right starts as "N" until a group or user row grants it.
CREATE TABLE IF NOT EXISTS vcSysAccess (
  RecID      INTEGER PRIMARY KEY AUTOINCREMENT,
  Suite      TEXT COLLATE TSQL NOT NULL DEFAULT '',
  ModCode    TEXT COLLATE TSQL NOT NULL DEFAULT '',
  AccessNo   INTEGER NOT NULL DEFAULT 0,
  AccessName TEXT COLLATE TSQL DEFAULT ''
);

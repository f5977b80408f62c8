-- Program versions: the lowest version of each program the suite accepts, and the last
-- machine and day it ran on.
CREATE TABLE IF NOT EXISTS vcVersions (
  PgmName     TEXT COLLATE TSQL PRIMARY KEY,
  Version     TEXT COLLATE TSQL DEFAULT '',
  Description TEXT COLLATE TSQL DEFAULT '',
  LastPCName  TEXT COLLATE TSQL DEFAULT '',
  Lastupd     TEXT COLLATE TSQL DEFAULT ''
);

-- Display titles of the suite's programs.
CREATE TABLE IF NOT EXISTS vcMainMenu (
  RecID       INTEGER PRIMARY KEY AUTOINCREMENT,
  PgmName     TEXT COLLATE TSQL DEFAULT '',
  DisplayName TEXT COLLATE TSQL DEFAULT ''
);

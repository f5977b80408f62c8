-- The common database of the demo: one company ("01") with two stores, each a service row
-- of its own with its own store database and the shared head-office database. @DBDIR@ is
-- the folder that holds the demo's database files.
INSERT INTO vcServicesIC (Suite, SvrName, SvrCatCode, CO, Branch,
  LocDBConnector, LocDBHost, LocDBDBase, LocDBUser, LocDBPswd,
  RemDBConnector, RemDBHost, RemDBDBase, RemDBUser, RemDBPswd,
  StartTime, EndTime, RunInterval0)
VALUES
  ('VORLANE', 'TOLMSVR', 'DEMO', '01', '001', 'SQLITE', '@DBDIR@', 'store-001.db', '', '',
   'SQLITE', '@DBDIR@', 'headoffice.db', '', '', '00:00:00', '23:59:59', 5),
  ('VORLANE', 'TOLMSVR', 'DEMO', '01', '002', 'SQLITE', '@DBDIR@', 'store-002.db', '', '',
   'SQLITE', '@DBDIR@', 'headoffice.db', '', '', '00:00:00', '23:59:59', 5);

-- The stock-balance trigger: every store queues one at most every ten minutes.
INSERT INTO vcSysParmControl (Suite, ParmType, ModCode, ParmNo, ParmName, DefaultValue)
VALUES ('VORLANE', 'M', 'SVR', 2, 'Stock balance trigger interval (seconds)', '0');

-- The lowest program version the suite accepts, and the title the window shows.
INSERT INTO vcVersions (PgmName, Version, Description) VALUES ('Pelomar', '1.00.00', 'Pelomar Synchronisation Server');

-- Company "02" runs the global stock master: its one store, branch "02", has a database of
-- its own and shares the head-office database.
INSERT INTO vcServicesIC (Suite, SvrName, SvrCatCode, CO, Branch,
  LocDBConnector, LocDBHost, LocDBDBase, LocDBUser, LocDBPswd,
  RemDBConnector, RemDBHost, RemDBDBase, RemDBUser, RemDBPswd,
  StartTime, EndTime, RunInterval0)
VALUES
  ('VORLANE', 'TOLMSVR', 'DEMO', '02', '02', 'SQLITE', '@DBDIR@', 'store-0202.db', '', '',
   'SQLITE', '@DBDIR@', 'headoffice.db', '', '', '00:00:00', '23:59:59', 5);

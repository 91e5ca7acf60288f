/* Data version 01.01.2010: the index for the reports by kind of order within a period. */
CREATE INDEX RIVER_OPER_DATA ON RIVER (OPER, DATA);
COMMIT;

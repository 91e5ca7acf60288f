/* Data version 15.12.2026. */

/* The year's end: RIVER_YEAR_CLEAR clears the orders before a date and
   carries their balance into the requisites; the clearing of the documents
   (ZZ_CLEAR 'DOC') carries the balance through it. */
SET TERM ^ ;

/* Clears the orders dated before BEFORE_ (every order when it is null) and
   carries the balance: the requisites' opening balance becomes the balance
   after the cleared orders, the closing balance of the last cleared day, so
   that the remaining orders, and the cash desk, go on from what the till
   holds. One statement of the caller, so all of it or nothing. While it
   deletes, the context variable RIVER_YEAR_END of the transaction is '1':
   this is the sanctioned removal of printed days, the year's end having
   archived them first. */
CREATE OR ALTER PROCEDURE RIVER_YEAR_CLEAR (BEFORE_ DATE)
AS
DECLARE CARRIED NUMERIC(15,2);
DECLARE SET_ INTEGER;
BEGIN
    CARRIED = CASH_SALDO_BEFORE(BEFORE_);
    SET_ = RDB$SET_CONTEXT('USER_TRANSACTION', 'RIVER_YEAR_END', '1');
    /* Two statements, so that the date bound is an index range. */
    IF (BEFORE_ IS NULL) THEN
        DELETE FROM RIVER;
    ELSE
        DELETE FROM RIVER WHERE DATA < :BEFORE_;
    UPDATE S_OFFIC SET SALDO = :CARRIED;
    SET_ = RDB$SET_CONTEXT('USER_TRANSACTION', 'RIVER_YEAR_END', NULL);
END^

/* Clears the database for a new period or a new organization:
   'DOC' deletes every cash order, carrying their balance into the
   requisites' opening balance (RIVER_YEAR_CLEAR); 'ALL' also every client,
   account and template. The requisites row and the record generator stay
   (record numbers are never reused). Any other value is refused. */
CREATE OR ALTER PROCEDURE ZZ_CLEAR (T_ VARCHAR(20))
AS
BEGIN
    IF (T_ = 'DOC') THEN
        EXECUTE PROCEDURE RIVER_YEAR_CLEAR(NULL);
    ELSE IF (T_ = 'ALL') THEN
    BEGIN
        DELETE FROM RIVER;
        DELETE FROM S_KLIEN;
        DELETE FROM S_SCHET;
        DELETE FROM S_SHABL;
    END
    ELSE
        EXCEPTION E_ZZ_CLEAR;
END^

SET TERM ; ^
COMMIT;

UPDATE S_OFFIC SET PROGR = 'river', VER = DATE '2026-12-15';
COMMIT;

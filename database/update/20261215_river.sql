/* Data version 15.12.2026. */

/* --- Sealed days and sheets numbered through the year: the printed days of
   the cash book with their sheet numbers (KNIGA_DAY), the trigger that holds
   a sealed day's orders, sealing and unsealing, and the clearing of data
   that removes the printed days with the orders. --- */

/* @1 is a day as dd.mm.yyyy. */
CREATE EXCEPTION E_RIVER_SEALED 'Лист кассовой книги за @1 напечатан, день закрыт: его ордера нельзя добавлять, изменять, удалять, отмечать и переставлять. Чтобы исправить день, выберите в журнале «Распечатать день» и укажите причину; исправленный лист печатается с теми же номерами';
CREATE EXCEPTION E_RIVER_SEALED_LATER 'Лист кассовой книги за более поздний день @1 уже напечатан: ордер за @2 не встанет в книгу по порядку дней. Чтобы внести его, распечатайте день @1 («Распечатать день» в журнале)';
CREATE EXCEPTION E_KNIGA_NOT_SEALED 'День @1 не закрыт: его лист кассовой книги не напечатан';
CREATE EXCEPTION E_KNIGA_REASON 'Укажите причину, по которой день распечатывается';

/* ---------------------------------------------------------------------------
   Printed days of the cash book. Each printed page of the insert sheet is one
   sheet with its own number, consecutive through the calendar year. A day
   whose sheets went to paper or to a file is sealed: the trigger RIVER_SEAL
   refuses every change of its orders, whichever program or tool makes it.
     DATA     the day;
     LIST_F, LIST_N  the sheet numbers the day got when it was first
              printed: LIST_F to LIST_F + LIST_N - 1; a reprint carries the
              same ones (KNIGA_SEAL keeps them);
     PAGES    how many sheets its last print had (the book's sheets of the
              day, counted by the month and year notes);
     SEALED   1 sealed, 0 unsealed for a correction (KNIGA_UNSEAL);
     PRINTED  when it was last printed or exported;
     UNSEALED, REASON  when and why it was last unsealed (null: never); the
              next print of the day notes the correction for the signatures.
*/
CREATE TABLE KNIGA_DAY (
    DATA     DATE NOT NULL,
    LIST_F   INTEGER NOT NULL,
    LIST_N   INTEGER NOT NULL,
    PAGES    INTEGER NOT NULL,
    SEALED   SMALLINT DEFAULT 1 NOT NULL,
    PRINTED  TIMESTAMP,
    UNSEALED TIMESTAMP,
    REASON   VARCHAR(200),
    CONSTRAINT PK_KNIGA_DAY PRIMARY KEY (DATA),
    CONSTRAINT CHK_KNIGA_DAY CHECK (LIST_F >= 1 AND LIST_N >= 1 AND PAGES >= 1
        AND SEALED IN (0, 1))
);

COMMIT;

SET TERM ^ ;

/* A sealed day's orders stay as printed: no order of it is inserted,
   changed (marked, moved within the day by RIVER_CHNMR, given another date)
   or deleted, and none is moved into it. An order is not put on a day that
   has no sheet yet while a later day of the same year is sealed, since its
   sheet would stand after the later one. The year's end (RIVER_YEAR_END)
   and the clearing of data (RIVER_CLEAR) remove sealed days on purpose. */
CREATE TRIGGER RIVER_SEAL FOR RIVER
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
DECLARE LATER DATE;
DECLARE FUNCTION DAY_TEXT (D DATE) RETURNS VARCHAR(10)
AS
BEGIN
    RETURN LPAD(EXTRACT(DAY FROM D), 2, '0') || '.' || LPAD(EXTRACT(MONTH FROM D), 2, '0')
        || '.' || LPAD(EXTRACT(YEAR FROM D), 4, '0');
END
BEGIN
    IF (DELETING AND (RDB$GET_CONTEXT('USER_TRANSACTION', 'RIVER_YEAR_END') = '1'
                      OR RDB$GET_CONTEXT('USER_TRANSACTION', 'RIVER_CLEAR') = '1')) THEN
        EXIT;
    IF (NOT INSERTING) THEN
        IF (EXISTS (SELECT 1 FROM KNIGA_DAY WHERE DATA = OLD.DATA AND SEALED = 1)) THEN
            EXCEPTION E_RIVER_SEALED USING (DAY_TEXT(OLD.DATA));
    IF (DELETING OR (UPDATING AND NEW.DATA = OLD.DATA)) THEN
        EXIT;
    IF (EXISTS (SELECT 1 FROM KNIGA_DAY WHERE DATA = NEW.DATA AND SEALED = 1)) THEN
        EXCEPTION E_RIVER_SEALED USING (DAY_TEXT(NEW.DATA));
    IF (NOT EXISTS (SELECT 1 FROM KNIGA_DAY WHERE DATA = NEW.DATA)) THEN
    BEGIN
        LATER = (SELECT MIN(DATA) FROM KNIGA_DAY
                 WHERE SEALED = 1 AND DATA > NEW.DATA
                   AND EXTRACT(YEAR FROM DATA) = EXTRACT(YEAR FROM NEW.DATA));
        IF (LATER IS NOT NULL) THEN
            EXCEPTION E_RIVER_SEALED_LATER USING (DAY_TEXT(LATER), DAY_TEXT(NEW.DATA));
    END
END^

/* Seals a day whose insert sheets went to paper or to a file, PAGES_ sheets
   from number LIST_F_ on. A day printed before keeps the numbers it got then
   (the program prints them again) and takes the new count of its sheets. */
CREATE PROCEDURE KNIGA_SEAL (DATA_ DATE, LIST_F_ INTEGER, PAGES_ INTEGER)
AS
BEGIN
    UPDATE KNIGA_DAY SET SEALED = 1, PAGES = :PAGES_, PRINTED = CURRENT_TIMESTAMP
        WHERE DATA = :DATA_;
    IF (ROW_COUNT = 0) THEN
        INSERT INTO KNIGA_DAY (DATA, LIST_F, LIST_N, PAGES, SEALED, PRINTED)
            VALUES (:DATA_, :LIST_F_, :PAGES_, :PAGES_, 1, CURRENT_TIMESTAMP);
END^

/* Unseals a sealed day for a correction, for the reason REASON_ (required);
   the day keeps its sheet numbers, and its next print notes the correction. */
CREATE PROCEDURE KNIGA_UNSEAL (DATA_ DATE, REASON_ VARCHAR(200))
AS
BEGIN
    IF (TRIM(COALESCE(REASON_, '')) = '') THEN
        EXCEPTION E_KNIGA_REASON;
    UPDATE KNIGA_DAY SET SEALED = 0, UNSEALED = CURRENT_TIMESTAMP, REASON = TRIM(:REASON_)
        WHERE DATA = :DATA_ AND SEALED = 1;
    IF (ROW_COUNT = 0) THEN
        EXCEPTION E_KNIGA_NOT_SEALED USING (LPAD(EXTRACT(DAY FROM DATA_), 2, '0') || '.'
            || LPAD(EXTRACT(MONTH FROM DATA_), 2, '0') || '.' || EXTRACT(YEAR FROM DATA_));
END^

/* Clears the database for a new period or a new organization:
   'DOC' deletes every cash order; 'ALL' also every client, account and
   template. The requisites row and the record generator stay (record
   numbers are never reused). Any other value is refused. The printed days
   of the cash book go with the orders (RIVER_CLEAR lets the seal trigger
   pass the deletion). */
CREATE OR ALTER PROCEDURE ZZ_CLEAR (T_ VARCHAR(20))
AS
BEGIN
    IF (T_ IS DISTINCT FROM 'DOC' AND T_ IS DISTINCT FROM 'ALL') THEN
        EXCEPTION E_ZZ_CLEAR;
    RDB$SET_CONTEXT('USER_TRANSACTION', 'RIVER_CLEAR', '1');
    IF (T_ = 'DOC') THEN
        DELETE FROM RIVER;
    ELSE IF (T_ = 'ALL') THEN
    BEGIN
        DELETE FROM RIVER;
        DELETE FROM S_KLIEN;
        DELETE FROM S_SCHET;
        DELETE FROM S_SHABL;
    END
    RDB$SET_CONTEXT('USER_TRANSACTION', 'RIVER_CLEAR', NULL);
    DELETE FROM KNIGA_DAY;
END^

SET TERM ; ^
COMMIT;

UPDATE S_OFFIC SET PROGR = 'river', VER = DATE '2026-12-15';
COMMIT;

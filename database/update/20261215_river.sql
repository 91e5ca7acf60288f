/* Data version 15.12.2026.
   Balances read monthly totals instead of every earlier order: CASH_TOTAL,
   kept by the trigger RIVER_CASH_TOTAL and filled here from the orders;
   the contract rule sums one client's contract, the numbering rule looks
   for the neighbouring numbers, each over an index. */
CREATE SEQUENCE CASH_TOTAL_ID;

CREATE TABLE CASH_TOTAL (
    ID   BIGINT NOT NULL,
    MON  DATE NOT NULL,
    NET  NUMERIC(18,2) NOT NULL,
    CONSTRAINT PK_CASH_TOTAL PRIMARY KEY (ID)
);

CREATE INDEX CASH_TOTAL_MON ON CASH_TOTAL (MON);
CREATE INDEX RIVER_NUMBER_ORDER ON RIVER COMPUTED BY (
    OPER || '/' || EXTRACT(YEAR FROM DATA) || '/' || LPAD(TRIM(DOKU), 8, '0'));
CREATE INDEX RIVER_KLIEN_KONTR ON RIVER COMPUTED BY (
    TRIM(KLIEN) || '/' || COALESCE(TRIM(KONTR), ''));
COMMIT;

SET TERM ^ ;

CREATE FUNCTION MONTH_START (D_ DATE)
RETURNS DATE DETERMINISTIC
AS
BEGIN
    RETURN D_ - (EXTRACT(DAY FROM D_) - 1);
END^


CREATE PROCEDURE CASH_TOTAL_FOLD (MON_ DATE)
AS
DECLARE ID BIGINT;
DECLARE NET NUMERIC(18,2);
DECLARE TOTAL NUMERIC(18,2) = 0;
DECLARE N INTEGER = 0;
BEGIN
    IN AUTONOMOUS TRANSACTION DO
    BEGIN
        FOR SELECT ID, NET FROM CASH_TOTAL WHERE MON = :MON_ ORDER BY ID
            INTO :ID, :NET
        DO
        BEGIN
            DELETE FROM CASH_TOTAL WHERE ID = :ID;
            IF (ROW_COUNT = 0) THEN
                EXCEPTION E_NOT_FOUND;
            TOTAL = TOTAL + NET;
            N = N + 1;
        END
        IF (N > 1) THEN
            INSERT INTO CASH_TOTAL (ID, MON, NET)
                VALUES (NEXT VALUE FOR CASH_TOTAL_ID, :MON_, :TOTAL);
        ELSE IF (N = 1) THEN
            EXCEPTION E_NOT_FOUND; /* one row: nothing to fold, keep it */
    END
    WHEN EXCEPTION E_NOT_FOUND, GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT,
         GDSCODE DEADLOCK DO
    BEGIN
    END
END^


CREATE PROCEDURE CASH_TOTAL_FOLD_ALL
AS
DECLARE M DATE;
BEGIN
    FOR SELECT MON FROM CASH_TOTAL GROUP BY MON HAVING COUNT(*) > 1 INTO :M
    DO
        EXECUTE PROCEDURE CASH_TOTAL_FOLD(:M);
END^


CREATE OR ALTER FUNCTION CASH_SALDO_BEFORE (D_ DATE)
RETURNS NUMERIC(15,2)
AS
DECLARE OPENING NUMERIC(15,2);
DECLARE MONTHS NUMERIC(18,2);
DECLARE DAYS NUMERIC(18,2);
DECLARE M DATE;
BEGIN
    SELECT FIRST 1 SALDO FROM S_OFFIC INTO :OPENING;
    IF (D_ IS NULL) THEN
        SELECT SUM(NET) FROM CASH_TOTAL INTO :MONTHS;
    ELSE
    BEGIN
        M = MONTH_START(D_);
        SELECT SUM(NET) FROM CASH_TOTAL WHERE MON < :M INTO :MONTHS;
        SELECT SUM(IIF(OPER = 'd', SUMMA, IIF(OPER = 'k', -SUMMA, 0)))
            FROM RIVER
            WHERE DATA >= :M AND DATA < :D_
            INTO :DAYS;
    END
    RETURN COALESCE(OPENING, 0) + COALESCE(MONTHS, 0) + COALESCE(DAYS, 0);
END^


CREATE OR ALTER PROCEDURE CASH_SALDO_END (D_ DATE, NMR_ INTEGER)
RETURNS (SALDO NUMERIC(18,2))
AS
DECLARE NET NUMERIC(18,2);
BEGIN
    SALDO = NULL;
    IF (D_ IS NOT NULL) THEN
    BEGIN
        SALDO = CASH_SALDO_BEFORE(DAY_AFTER(D_));
        SELECT IIF(OPER = 'd', SUMMA, IIF(OPER = 'k', -SUMMA, 0))
            FROM RIVER
            WHERE NMR = :NMR_ AND DATA <= :D_
            INTO :NET;
        SALDO = SALDO - COALESCE(NET, 0);
    END
    SUSPEND;
END^


CREATE OR ALTER PROCEDURE RIVER_RULES (
    NMR_ INTEGER, OPER_ VARCHAR(1), DATA_ DATE, SUMMA_ NUMERIC(15,2),
    DOKU_ VARCHAR(8), KLIEN_ VARCHAR(20), KONTR_ VARCHAR(45), ZARPL_ SMALLINT)
RETURNS (
    K_OSTAT SMALLINT, K_LIMIT SMALLINT, K_DOGOV SMALLINT, K_PASPO SMALLINT,
    K_NOMER SMALLINT, NEG_DATA DATE, NEG_SALDO NUMERIC(18,2),
    LIMIT_S NUMERIC(15,2), OVR_DATA DATE, OVR_SALDO NUMERIC(18,2),
    VID VARCHAR(1), KLIEN_NAMEP VARCHAR(90), DOGOV_SUMMA NUMERIC(18,2),
    PREV_NUM BIGINT, HI_DOKU VARCHAR(8), HI_DATA DATE, LO_DOKU VARCHAR(8),
    LO_DATA DATE)
AS
DECLARE LIMIT_D DATE;
DECLARE OLD_DATA DATE;
DECLARE OLD_NET NUMERIC(18,2) = 0;
DECLARE NEW_NET NUMERIC(18,2) = 0;
DECLARE D0 DATE;
DECLARE D DATE;
DECLARE NET NUMERIC(18,2);
DECLARE WAGES SMALLINT;
DECLARE SALDO NUMERIC(18,2);
DECLARE CHANGE NUMERIC(18,2);
DECLARE NUM BIGINT;
DECLARE N BIGINT;
DECLARE HI_NUM BIGINT;
DECLARE LO_NUM BIGINT;
DECLARE Y1 DATE;
DECLARE DOKU VARCHAR(8);
DECLARE KEY0 VARCHAR(20);
BEGIN
    SELECT FIRST 1 K_OSTAT, K_LIMIT, K_DOGOV, K_PASPO, K_NOMER,
           NULLIF(LIMIT_S, 0), LIMIT_D
        FROM S_OFFIC
        INTO :K_OSTAT, :K_LIMIT, :K_DOGOV, :K_PASPO, :K_NOMER, :LIMIT_S,
             :LIMIT_D;
    IF (K_LIMIT = 0) THEN
        LIMIT_S = NULL;
    SELECT DATA, IIF(OPER = 'd', SUMMA, -SUMMA)
        FROM RIVER WHERE NMR = :NMR_
        INTO :OLD_DATA, :OLD_NET;
    IF (OPER_ IS NOT NULL) THEN
        NEW_NET = IIF(OPER_ = 'd', SUMMA_, -SUMMA_);
    ELSE
        DATA_ = NULL;

    /* The closing balances of the days from the first one the change moves. */
    D0 = MINVALUE(COALESCE(OLD_DATA, DATA_), COALESCE(DATA_, OLD_DATA));
    IF (D0 IS NOT NULL AND (K_OSTAT > 0 OR LIMIT_S IS NOT NULL)) THEN
    BEGIN
        SALDO = CASH_SALDO_BEFORE(D0);
        FOR SELECT X.D, SUM(X.NET), MAX(X.WAGES)
            FROM (
                SELECT R.DATA AS D, IIF(R.OPER = 'd', R.SUMMA, -R.SUMMA) AS NET,
                       R.ZARPL AS WAGES
                    FROM RIVER R
                    WHERE R.DATA >= :D0 AND R.NMR IS DISTINCT FROM :NMR_
                UNION ALL
                SELECT CAST(:DATA_ AS DATE), :NEW_NET, COALESCE(:ZARPL_, 0)
                    FROM RDB$DATABASE WHERE :DATA_ IS NOT NULL
                UNION ALL
                /* The old day stays a day even when the order was its only one. */
                SELECT CAST(:OLD_DATA AS DATE), 0, 0
                    FROM RDB$DATABASE WHERE :OLD_DATA IS NOT NULL) X
            GROUP BY X.D
            ORDER BY X.D
            INTO :D, :NET, :WAGES
        DO
        BEGIN
            SALDO = SALDO + NET;
            CHANGE = IIF(D >= DATA_, NEW_NET, 0) - IIF(D >= OLD_DATA, OLD_NET, 0);
            IF (K_OSTAT > 0 AND NEG_DATA IS NULL AND SALDO < 0 AND CHANGE < 0) THEN
            BEGIN
                NEG_DATA = D;
                NEG_SALDO = SALDO;
            END
            IF (LIMIT_S IS NOT NULL AND OVR_DATA IS NULL AND SALDO > LIMIT_S
                AND CHANGE > 0 AND WAGES = 0 AND (LIMIT_D IS NULL OR D >= LIMIT_D)) THEN
            BEGIN
                OVR_DATA = D;
                OVR_SALDO = SALDO;
            END
        END
    END

    /* Cash settlements under one contract with an organization or an
       entrepreneur. */
    KLIEN_ = NULLIF(TRIM(KLIEN_), '');
    IF (K_DOGOV > 0 AND OPER_ IS NOT NULL AND KLIEN_ IS NOT NULL) THEN
    BEGIN
        SELECT VID, NAMEP FROM S_KLIEN WHERE KLIEN = :KLIEN_
            INTO :VID, :KLIEN_NAMEP;
        IF (VID IN ('U', 'I')) THEN
        BEGIN
            SELECT SUM(R.SUMMA) FROM RIVER R
                WHERE TRIM(R.KLIEN) || '/' || COALESCE(TRIM(R.KONTR), '')
                      = :KLIEN_ || '/' || COALESCE(TRIM(:KONTR_), '')
                  AND R.KLIEN = :KLIEN_
                  AND COALESCE(TRIM(R.KONTR), '') = COALESCE(TRIM(:KONTR_), '')
                  AND R.NMR IS DISTINCT FROM :NMR_
                INTO :DOGOV_SUMMA;
            DOGOV_SUMMA = COALESCE(DOGOV_SUMMA, 0) + SUMMA_;
        END
    END

    /* The order's number among the numbers of its kind and year, read over
       the index of numbers (RIVER_NUMBER_ORDER: numbers of up to eight
       digits padded with zeros sort as numbers): the number before it,
       the least greater number dated earlier, the greatest smaller number
       dated later. */
    DOKU_ = TRIM(DOKU_);
    IF (K_NOMER > 0 AND OPER_ IS NOT NULL AND DOKU_ SIMILAR TO '[0-9]+'
        AND CHAR_LENGTH(DOKU_) <= 8) THEN
    BEGIN
        N = CAST(DOKU_ AS BIGINT);
        Y1 = DATA_ - EXTRACT(YEARDAY FROM DATA_);
        KEY0 = OPER_ || '/' || EXTRACT(YEAR FROM DATA_) || '/';
        IF (N > 0 AND EXISTS (
            SELECT 1 FROM RIVER R
                WHERE R.OPER || '/' || EXTRACT(YEAR FROM R.DATA) || '/'
                      || LPAD(TRIM(R.DOKU), 8, '0') = :KEY0 || LPAD(:N - 1, 8, '0')
                  AND R.NMR IS DISTINCT FROM :NMR_)) THEN
            PREV_NUM = N - 1;
        ELSE
            FOR SELECT TRIM(R.DOKU) FROM RIVER R
                WHERE R.OPER || '/' || EXTRACT(YEAR FROM R.DATA) || '/'
                      || LPAD(TRIM(R.DOKU), 8, '0') >= :KEY0
                  AND R.OPER || '/' || EXTRACT(YEAR FROM R.DATA) || '/'
                      || LPAD(TRIM(R.DOKU), 8, '0') < :KEY0 || LPAD(:N, 8, '0')
                  AND R.NMR IS DISTINCT FROM :NMR_
                INTO :DOKU
            DO
                IF (DOKU SIMILAR TO '[0-9]+') THEN
                    PREV_NUM = MAXVALUE(COALESCE(PREV_NUM, 0), CAST(DOKU AS BIGINT));
        /* "+ 0": the date must not steer the server to the date index. */
        FOR SELECT TRIM(R.DOKU), R.DATA FROM RIVER R
            WHERE R.OPER || '/' || EXTRACT(YEAR FROM R.DATA) || '/'
                  || LPAD(TRIM(R.DOKU), 8, '0') > :KEY0 || LPAD(:N, 8, '0')
              AND R.OPER || '/' || EXTRACT(YEAR FROM R.DATA) || '/'
                  || LPAD(TRIM(R.DOKU), 8, '0') <= :KEY0 || '99999999'
              AND R.DATA + 0 < :DATA_
              AND R.NMR IS DISTINCT FROM :NMR_
            INTO :DOKU, :D
        DO
            IF (DOKU SIMILAR TO '[0-9]+') THEN
            BEGIN
                NUM = CAST(DOKU AS BIGINT);
                IF (HI_NUM IS NULL OR NUM < HI_NUM) THEN
                BEGIN
                    HI_NUM = NUM;
                    HI_DOKU = DOKU;
                    HI_DATA = D;
                END
            END
        FOR SELECT TRIM(R.DOKU), R.DATA FROM RIVER R
            WHERE R.OPER = :OPER_ AND R.DATA > :DATA_
              AND R.DATA <= DATEADD(1 YEAR TO :Y1) - 1
              AND R.NMR IS DISTINCT FROM :NMR_
            INTO :DOKU, :D
        DO
            IF (DOKU SIMILAR TO '[0-9]+') THEN
            BEGIN
                NUM = CAST(DOKU AS BIGINT);
                IF (NUM < N AND (LO_NUM IS NULL OR NUM > LO_NUM)) THEN
                BEGIN
                    LO_NUM = NUM;
                    LO_DOKU = DOKU;
                    LO_DATA = D;
                END
            END
    END
    SUSPEND;
END^


CREATE TRIGGER RIVER_CASH_TOTAL FOR RIVER
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
DECLARE ID BIGINT;
DECLARE M DATE;
BEGIN
    /* The year's end clears the totals of the months it clears itself. */
    IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RIVER_YEAR_END') = '1') THEN
        EXIT;
    IF (UPDATING) THEN
        IF (NEW.DATA = OLD.DATA AND NEW.OPER = OLD.OPER AND NEW.SUMMA = OLD.SUMMA) THEN
            EXIT;
    IF (NOT INSERTING) THEN
    BEGIN
        ID = NEXT VALUE FOR CASH_TOTAL_ID;
        M = MONTH_START(OLD.DATA);
        INSERT INTO CASH_TOTAL (ID, MON, NET)
            VALUES (:ID, :M, IIF(OLD.OPER = 'd', -OLD.SUMMA, IIF(OLD.OPER = 'k', OLD.SUMMA, 0)));
    END
    IF (NOT DELETING) THEN
    BEGIN
        ID = NEXT VALUE FOR CASH_TOTAL_ID;
        M = MONTH_START(NEW.DATA);
        INSERT INTO CASH_TOTAL (ID, MON, NET)
            VALUES (:ID, :M, IIF(NEW.OPER = 'd', NEW.SUMMA, IIF(NEW.OPER = 'k', -NEW.SUMMA, 0)));
    END
    IF (MOD(ID, 32) = 0) THEN
        EXECUTE PROCEDURE CASH_TOTAL_FOLD(:M);
END^


SET TERM ; ^
COMMIT;

INSERT INTO CASH_TOTAL (ID, MON, NET)
    SELECT NEXT VALUE FOR CASH_TOTAL_ID, M, NET
        FROM (SELECT MONTH_START(DATA) AS M,
                     SUM(IIF(OPER = 'd', SUMMA, IIF(OPER = 'k', -SUMMA, 0))) AS NET
                  FROM RIVER GROUP BY 1);
COMMIT;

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
DECLARE M DATE;
DECLARE PART NUMERIC(18,2);
DECLARE SET_ INTEGER;
BEGIN
    CARRIED = CASH_SALDO_BEFORE(BEFORE_);
    SET_ = RDB$SET_CONTEXT('USER_TRANSACTION', 'RIVER_YEAR_END', '1');
    /* Two statements, so that the date bound is an index range. The
       monthly totals lose the cleared months, and the month of BEFORE_
       what its cleared days held. */
    IF (BEFORE_ IS NULL) THEN
    BEGIN
        DELETE FROM RIVER;
        DELETE FROM CASH_TOTAL;
    END
    ELSE
    BEGIN
        M = MONTH_START(BEFORE_);
        SELECT SUM(IIF(OPER = 'd', SUMMA, IIF(OPER = 'k', -SUMMA, 0)))
            FROM RIVER WHERE DATA >= :M AND DATA < :BEFORE_
            INTO :PART;
        DELETE FROM RIVER WHERE DATA < :BEFORE_;
        DELETE FROM CASH_TOTAL WHERE MON < :M;
        IF (PART <> 0) THEN
            INSERT INTO CASH_TOTAL (ID, MON, NET)
                VALUES (NEXT VALUE FOR CASH_TOTAL_ID, :M, -:PART);
    END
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

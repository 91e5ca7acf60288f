/*
  Cash database of river: stored functions and procedures.

  The program reads and writes only through these procedures. Conventions:
  - Selection parameters end with an underscore; a null parameter means no
    restriction. An empty text (the program keeps empty texts as empty
    texts) is taken as null for codes and statuses.
  - Amounts are summed as NUMERIC(15,2); result columns that the program
    reads as floating numbers are DOUBLE PRECISION, money columns
    NUMERIC(15,2).
  - Periods run from DF_ to DT_, both days included.
  - The balance of the cash desk at the start of a day is the opening
    balance S_OFFIC.SALDO plus every receipt ('d') minus every disbursement
    ('k') dated before that day. A spoiled order (ISPOR 1) counts in no sum
    or balance.
  - "Journal order" is by date and, within a date, by record number NMR;
    the journal moves an order within its day by exchanging record contents
    (RIVER_CHNMR), so this order is the one the user arranged.
  - Reference lists are ordered by code in dictionary order (PXW_CYRL: letter
    case ignored, Ё beside Е), ties by the exact code.
  - _REF procedures take the record number as NMR_: a procedure cannot
    have an input and a result parameter of the same name, and the result
    row carries NMR like every other read. Callers pass it by position.
  - No procedure commits: the caller's transaction does.
*/

SET TERM ^ ;

/* ===========================================================================
   Helper functions
   =========================================================================== */

/* Synthetic account of a correspondent account: the part before the point
   ('50' of '50.01'); a code without a point is its own synthetic account. */
CREATE FUNCTION SCHET_SYNT (S VARCHAR(5))
RETURNS VARCHAR(5) DETERMINISTIC
AS
DECLARE P INTEGER;
BEGIN
    S = TRIM(S);
    P = POSITION('.' IN S);
    IF (P > 0) THEN
        S = LEFT(S, P - 1);
    RETURN S;
END^

/* The first day of D_'s month: the key of the monthly totals. */
CREATE FUNCTION MONTH_START (D_ DATE)
RETURNS DATE DETERMINISTIC
AS
BEGIN
    RETURN D_ - (EXTRACT(DAY FROM D_) - 1);
END^

/* Balance of the cash desk before the day D_: the opening balance plus the
   receipts minus the disbursements dated before D_. A null D_ sets no bound:
   the balance after every order. The months before D_'s month are read
   from their totals, the days of its month before D_ from the orders. */
CREATE FUNCTION CASH_SALDO_BEFORE (D_ DATE)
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
            WHERE DATA >= :M AND DATA < :D_ AND ISPOR = 0
            INTO :DAYS;
    END
    RETURN COALESCE(OPENING, 0) + COALESCE(MONTHS, 0) + COALESCE(DAYS, 0);
END^

/* Folds the rows of the month MON_ into one row, in a transaction of its
   own: it sees only committed rows and commits at once, so the caller
   neither waits for it nor undoes it. Each row is deleted by its key, so the
   new row is the sum of exactly the rows it replaces; a row that another
   fold took meanwhile undoes this one, and the month is left to that fold
   (the totals are whole either way). */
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

/* Folds every month of more than one row; the program runs it at start,
   after bulk changes (a load, an import, a clearing) left a row per order. */
CREATE PROCEDURE CASH_TOTAL_FOLD_ALL
AS
DECLARE M DATE;
BEGIN
    FOR SELECT MON FROM CASH_TOTAL GROUP BY MON HAVING COUNT(*) > 1 INTO :M
    DO
        EXECUTE PROCEDURE CASH_TOTAL_FOLD(:M);
END^

/* Every change of an order's date, kind or amount, by the program or any
   other tool, moves the monthly totals: the old row's effect is taken back
   from its month and the new row's added to its month. Every 32nd row
   written folds its month (CASH_TOTAL_FOLD). */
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
        IF (NEW.DATA = OLD.DATA AND NEW.OPER = OLD.OPER AND NEW.SUMMA = OLD.SUMMA
            AND NEW.ISPOR = OLD.ISPOR) THEN
            EXIT;
    /* A spoiled order counts in no balance. */
    IF (NOT INSERTING AND OLD.ISPOR = 0) THEN
    BEGIN
        ID = NEXT VALUE FOR CASH_TOTAL_ID;
        M = MONTH_START(OLD.DATA);
        INSERT INTO CASH_TOTAL (ID, MON, NET)
            VALUES (:ID, :M, IIF(OLD.OPER = 'd', -OLD.SUMMA, IIF(OLD.OPER = 'k', OLD.SUMMA, 0)));
    END
    IF (NOT DELETING AND NEW.ISPOR = 0) THEN
    BEGIN
        ID = NEXT VALUE FOR CASH_TOTAL_ID;
        M = MONTH_START(NEW.DATA);
        INSERT INTO CASH_TOTAL (ID, MON, NET)
            VALUES (:ID, :M, IIF(NEW.OPER = 'd', NEW.SUMMA, IIF(NEW.OPER = 'k', -NEW.SUMMA, 0)));
    END
    IF (MOD(ID, 32) = 0) THEN
        EXECUTE PROCEDURE CASH_TOTAL_FOLD(:M);
END^

/* The day after D_, for "the balance after the day D_"; null (no bound)
   for a null date or the last representable day. */
CREATE FUNCTION DAY_AFTER (D_ DATE)
RETURNS DATE DETERMINISTIC
AS
BEGIN
    IF (D_ IS NULL OR D_ >= DATE '9999-12-31') THEN
        RETURN NULL;
    RETURN D_ + 1;
END^

/* Net movement of the cash desk over the days D1_..D2_ (both included):
   receipts minus disbursements. */
CREATE FUNCTION CASH_NET (D1_ DATE, D2_ DATE)
RETURNS NUMERIC(18,2)
AS
DECLARE NET NUMERIC(18,2);
BEGIN
    SELECT SUM(IIF(OPER = 'd', SUMMA, IIF(OPER = 'k', -SUMMA, 0)))
        FROM RIVER
        WHERE DATA BETWEEN :D1_ AND :D2_ AND ISPOR = 0
        INTO :NET;
    RETURN COALESCE(NET, 0);
END^

/* Balances at the start of D1_ and after D2_ (nulls: no bound). For a
   period in order, the closing balance is the opening one plus the period's
   net movement, so that the orders before the period are read only once. */
CREATE PROCEDURE CASH_SALDO_PERIOD (D1_ DATE, D2_ DATE)
RETURNS (SALDO_F NUMERIC(15,2), SALDO_T NUMERIC(15,2))
AS
BEGIN
    SALDO_F = CASH_SALDO_BEFORE(COALESCE(D1_, DATE '0001-01-01'));
    IF (COALESCE(D1_, DATE '0001-01-01') <= COALESCE(D2_, DATE '9999-12-31')) THEN
        SALDO_T = SALDO_F + CASH_NET(COALESCE(D1_, DATE '0001-01-01'),
                                     COALESCE(D2_, DATE '9999-12-31'));
    ELSE
        SALDO_T = CASH_SALDO_BEFORE(DAY_AFTER(D2_));
END^


/* ===========================================================================
   Clients
   =========================================================================== */

/* STS_ '+' (a receipt order picks): entries with an empty status or '+';
   '-' (a disbursement order picks): empty or '-'; null: every entry,
   switched-off ones ('#') included. */
CREATE PROCEDURE S_KLIEN_SEL (STS_ VARCHAR(1))
RETURNS (
    NMR INTEGER, KLIEN VARCHAR(20), NAMEP VARCHAR(90), PRIOT VARCHAR(90),
    VIDAT VARCHAR(90), PASPO VARCHAR(90), STS VARCHAR(1), VID VARCHAR(1))
AS
BEGIN
    STS_ = NULLIF(STS_, '');
    FOR SELECT K.NMR, K.KLIEN, K.NAMEP, K.PRIOT, K.VIDAT, K.PASPO, K.STS, K.VID
        FROM S_KLIEN K
        WHERE :STS_ IS NULL OR COALESCE(K.STS, '') = '' OR K.STS = :STS_
        ORDER BY K.KLIEN COLLATE PXW_CYRL, K.KLIEN, K.NMR
        INTO :NMR, :KLIEN, :NAMEP, :PRIOT, :VIDAT, :PASPO, :STS, :VID
    DO
        SUSPEND;
END^

CREATE PROCEDURE S_KLIEN_REF (NMR_ INTEGER)
RETURNS (
    NMR INTEGER, KLIEN VARCHAR(20), NAMEP VARCHAR(90), PRIOT VARCHAR(90),
    VIDAT VARCHAR(90), PASPO VARCHAR(90), STS VARCHAR(1), VID VARCHAR(1))
AS
BEGIN
    FOR SELECT K.NMR, K.KLIEN, K.NAMEP, K.PRIOT, K.VIDAT, K.PASPO, K.STS, K.VID
        FROM S_KLIEN K
        WHERE K.NMR = :NMR_
        INTO :NMR, :KLIEN, :NAMEP, :PRIOT, :VIDAT, :PASPO, :STS, :VID
    DO
        SUSPEND;
END^

CREATE PROCEDURE S_KLIEN_INS (
    NMR INTEGER, KLIEN VARCHAR(20), NAMEP VARCHAR(90), PRIOT VARCHAR(90),
    VIDAT VARCHAR(90), PASPO VARCHAR(90), STS VARCHAR(1), VID VARCHAR(1) = NULL)
AS
BEGIN
    INSERT INTO S_KLIEN (NMR, KLIEN, NAMEP, PRIOT, VIDAT, PASPO, STS, VID)
        VALUES (:NMR, :KLIEN, :NAMEP, :PRIOT, :VIDAT, :PASPO, :STS, :VID);
END^

/* A changed code follows into the orders (the journal's key cascades). */
CREATE PROCEDURE S_KLIEN_UPD (
    NMR INTEGER, KLIEN VARCHAR(20), NAMEP VARCHAR(90), PRIOT VARCHAR(90),
    VIDAT VARCHAR(90), PASPO VARCHAR(90), STS VARCHAR(1), VID VARCHAR(1) = NULL)
AS
BEGIN
    UPDATE S_KLIEN
        SET KLIEN = :KLIEN, NAMEP = :NAMEP, PRIOT = :PRIOT, VIDAT = :VIDAT,
            PASPO = :PASPO, STS = :STS, VID = :VID
        WHERE NMR = :NMR;
    IF (ROW_COUNT = 0) THEN
        EXCEPTION E_NOT_FOUND;
END^

/* Fails with foreign_key while orders use the client. */
CREATE PROCEDURE S_KLIEN_DEL (NMR INTEGER)
AS
BEGIN
    DELETE FROM S_KLIEN WHERE NMR = :NMR;
END^


/* ===========================================================================
   Correspondent accounts
   =========================================================================== */

CREATE PROCEDURE S_SCHET_SEL (STS_ VARCHAR(1))
RETURNS (NMR INTEGER, SCHET VARCHAR(5), NAMEV VARCHAR(45), STS VARCHAR(1))
AS
BEGIN
    STS_ = NULLIF(STS_, '');
    FOR SELECT S.NMR, S.SCHET, S.NAMEV, S.STS
        FROM S_SCHET S
        WHERE :STS_ IS NULL OR COALESCE(S.STS, '') = '' OR S.STS = :STS_
        ORDER BY S.SCHET COLLATE PXW_CYRL, S.SCHET, S.NMR
        INTO :NMR, :SCHET, :NAMEV, :STS
    DO
        SUSPEND;
END^

CREATE PROCEDURE S_SCHET_REF (NMR_ INTEGER)
RETURNS (NMR INTEGER, SCHET VARCHAR(5), NAMEV VARCHAR(45), STS VARCHAR(1))
AS
BEGIN
    FOR SELECT S.NMR, S.SCHET, S.NAMEV, S.STS
        FROM S_SCHET S
        WHERE S.NMR = :NMR_
        INTO :NMR, :SCHET, :NAMEV, :STS
    DO
        SUSPEND;
END^

CREATE PROCEDURE S_SCHET_INS (
    NMR INTEGER, SCHET VARCHAR(5), NAMEV VARCHAR(45), STS VARCHAR(1))
AS
BEGIN
    INSERT INTO S_SCHET (NMR, SCHET, NAMEV, STS)
        VALUES (:NMR, :SCHET, :NAMEV, :STS);
END^

CREATE PROCEDURE S_SCHET_UPD (
    NMR INTEGER, SCHET VARCHAR(5), NAMEV VARCHAR(45), STS VARCHAR(1))
AS
BEGIN
    UPDATE S_SCHET
        SET SCHET = :SCHET, NAMEV = :NAMEV, STS = :STS
        WHERE NMR = :NMR;
    IF (ROW_COUNT = 0) THEN
        EXCEPTION E_NOT_FOUND;
END^

CREATE PROCEDURE S_SCHET_DEL (NMR INTEGER)
AS
BEGIN
    DELETE FROM S_SCHET WHERE NMR = :NMR;
END^


/* ===========================================================================
   Templates of basis ('O') and attachment ('P') texts
   =========================================================================== */

/* T_ null: both kinds. Ordered by the text. */
CREATE PROCEDURE S_SHABL_SEL (T_ VARCHAR(1), STS_ VARCHAR(1))
RETURNS (NMR INTEGER, T VARCHAR(1), SHABL VARCHAR(90), STS VARCHAR(1))
AS
BEGIN
    T_ = NULLIF(T_, '');
    STS_ = NULLIF(STS_, '');
    FOR SELECT S.NMR, S.T, S.SHABL, S.STS
        FROM S_SHABL S
        WHERE (:T_ IS NULL OR S.T = :T_)
          AND (:STS_ IS NULL OR COALESCE(S.STS, '') = '' OR S.STS = :STS_)
        ORDER BY S.SHABL COLLATE PXW_CYRL, S.SHABL, S.NMR
        INTO :NMR, :T, :SHABL, :STS
    DO
        SUSPEND;
END^

CREATE PROCEDURE S_SHABL_REF (NMR_ INTEGER)
RETURNS (NMR INTEGER, T VARCHAR(1), SHABL VARCHAR(90), STS VARCHAR(1))
AS
BEGIN
    FOR SELECT S.NMR, S.T, S.SHABL, S.STS
        FROM S_SHABL S
        WHERE S.NMR = :NMR_
        INTO :NMR, :T, :SHABL, :STS
    DO
        SUSPEND;
END^

CREATE PROCEDURE S_SHABL_INS (
    NMR INTEGER, T VARCHAR(1), SHABL VARCHAR(90), STS VARCHAR(1))
AS
BEGIN
    INSERT INTO S_SHABL (NMR, T, SHABL, STS)
        VALUES (:NMR, :T, :SHABL, :STS);
END^

CREATE PROCEDURE S_SHABL_UPD (
    NMR INTEGER, T VARCHAR(1), SHABL VARCHAR(90), STS VARCHAR(1))
AS
BEGIN
    UPDATE S_SHABL
        SET T = :T, SHABL = :SHABL, STS = :STS
        WHERE NMR = :NMR;
    IF (ROW_COUNT = 0) THEN
        EXCEPTION E_NOT_FOUND;
END^

CREATE PROCEDURE S_SHABL_DEL (NMR INTEGER)
AS
BEGIN
    DELETE FROM S_SHABL WHERE NMR = :NMR;
END^


/* ===========================================================================
   VAT rates
   =========================================================================== */

/* Every entry, or (STS_ given) those not switched off; by the first day they
   apply (always-valid entries first), then by rate ("without VAT" first). */
CREATE PROCEDURE S_NDS_SEL (STS_ VARCHAR(1))
RETURNS (
    NMR INTEGER, STAVKA INTEGER, D_BEG DATE, D_END DATE, NAMEV VARCHAR(45),
    STS VARCHAR(1))
AS
BEGIN
    STS_ = NULLIF(STS_, '');
    FOR SELECT N.NMR, N.STAVKA, N.D_BEG, N.D_END, N.NAMEV, N.STS
        FROM S_NDS N
        WHERE :STS_ IS NULL OR COALESCE(N.STS, '') <> '#'
        ORDER BY N.D_BEG NULLS FIRST, N.STAVKA NULLS FIRST, N.NMR
        INTO :NMR, :STAVKA, :D_BEG, :D_END, :NAMEV, :STS
    DO
        SUSPEND;
END^

CREATE PROCEDURE S_NDS_REF (NMR_ INTEGER)
RETURNS (
    NMR INTEGER, STAVKA INTEGER, D_BEG DATE, D_END DATE, NAMEV VARCHAR(45),
    STS VARCHAR(1))
AS
BEGIN
    FOR SELECT N.NMR, N.STAVKA, N.D_BEG, N.D_END, N.NAMEV, N.STS
        FROM S_NDS N
        WHERE N.NMR = :NMR_
        INTO :NMR, :STAVKA, :D_BEG, :D_END, :NAMEV, :STS
    DO
        SUSPEND;
END^

CREATE PROCEDURE S_NDS_INS (
    NMR INTEGER, STAVKA INTEGER, D_BEG DATE, D_END DATE, NAMEV VARCHAR(45),
    STS VARCHAR(1))
AS
BEGIN
    INSERT INTO S_NDS (NMR, STAVKA, D_BEG, D_END, NAMEV, STS)
        VALUES (:NMR, :STAVKA, :D_BEG, :D_END, :NAMEV, :STS);
END^

CREATE PROCEDURE S_NDS_UPD (
    NMR INTEGER, STAVKA INTEGER, D_BEG DATE, D_END DATE, NAMEV VARCHAR(45),
    STS VARCHAR(1))
AS
BEGIN
    UPDATE S_NDS
        SET STAVKA = :STAVKA, D_BEG = :D_BEG, D_END = :D_END, NAMEV = :NAMEV,
            STS = :STS
        WHERE NMR = :NMR;
    IF (ROW_COUNT = 0) THEN
        EXCEPTION E_NOT_FOUND;
END^

CREATE PROCEDURE S_NDS_DEL (NMR INTEGER)
AS
BEGIN
    DELETE FROM S_NDS WHERE NMR = :NMR;
END^

/* The rates in force on the day D_, each once: "without VAT" (a null rate)
   first, then the rates in ascending order. */
CREATE PROCEDURE S_NDS_NA (D_ DATE)
RETURNS (STAVKA INTEGER)
AS
BEGIN
    FOR SELECT DISTINCT N.STAVKA
        FROM S_NDS N
        WHERE COALESCE(N.STS, '') <> '#'
          AND (N.D_BEG IS NULL OR N.D_BEG <= :D_)
          AND (N.D_END IS NULL OR N.D_END >= :D_)
        ORDER BY N.STAVKA NULLS FIRST
        INTO :STAVKA
    DO
        SUSPEND;
END^


/* ===========================================================================
   Requisites of the organization (the one row of S_OFFIC)
   =========================================================================== */

CREATE PROCEDURE S_OFFIC_REF
RETURNS (
    SCHET VARCHAR(5), NAMEP VARCHAR(90), PODRA VARCHAR(45), KOD_P VARCHAR(4),
    OKPO VARCHAR(11), RUK_DOL VARCHAR(20), RUK_FIO VARCHAR(20),
    GLB_FIO VARCHAR(20), BUH_FIO VARCHAR(20), KAS_FIO VARCHAR(20),
    SALDO DOUBLE PRECISION, LIST INTEGER, L_POLUC VARCHAR(1),
    L_OSNOV VARCHAR(1), PROGR VARCHAR(5), VER DATE,
    LIMIT_S NUMERIC(15,2), LIMIT_D DATE, K_OSTAT SMALLINT, K_LIMIT SMALLINT,
    K_DOGOV SMALLINT, K_PASPO SMALLINT, K_NOMER SMALLINT)
AS
BEGIN
    FOR SELECT FIRST 1 O.SCHET, O.NAMEP, O.PODRA, O.KOD_P, O.OKPO, O.RUK_DOL,
               O.RUK_FIO, O.GLB_FIO, O.BUH_FIO, O.KAS_FIO, O.SALDO, O.LIST,
               O.L_POLUC, O.L_OSNOV, O.PROGR, O.VER, O.LIMIT_S, O.LIMIT_D,
               O.K_OSTAT, O.K_LIMIT, O.K_DOGOV, O.K_PASPO, O.K_NOMER
        FROM S_OFFIC O
        INTO :SCHET, :NAMEP, :PODRA, :KOD_P, :OKPO, :RUK_DOL, :RUK_FIO,
             :GLB_FIO, :BUH_FIO, :KAS_FIO, :SALDO, :LIST, :L_POLUC,
             :L_OSNOV, :PROGR, :VER, :LIMIT_S, :LIMIT_D, :K_OSTAT, :K_LIMIT,
             :K_DOGOV, :K_PASPO, :K_NOMER
    DO
        SUSPEND;
END^

/* Writes every field of the one row; the program writes back the values it
   did not edit. A caller that leaves out the rule settings keeps them. */
CREATE PROCEDURE S_OFFIC_UPD (
    SCHET VARCHAR(5), NAMEP VARCHAR(90), PODRA VARCHAR(45), KOD_P VARCHAR(4),
    OKPO VARCHAR(11), RUK_DOL VARCHAR(20), RUK_FIO VARCHAR(20),
    GLB_FIO VARCHAR(20), BUH_FIO VARCHAR(20), KAS_FIO VARCHAR(20),
    SALDO NUMERIC(15,2), LIST INTEGER, L_POLUC VARCHAR(1),
    L_OSNOV VARCHAR(1), PROGR VARCHAR(5), VER DATE,
    LIMIT_S NUMERIC(15,2) = NULL, LIMIT_D DATE = NULL, K_OSTAT SMALLINT = NULL,
    K_LIMIT SMALLINT = NULL, K_DOGOV SMALLINT = NULL, K_PASPO SMALLINT = NULL,
    K_NOMER SMALLINT = NULL)
AS
BEGIN
    UPDATE S_OFFIC
        SET SCHET = :SCHET, NAMEP = :NAMEP, PODRA = :PODRA, KOD_P = :KOD_P,
            OKPO = :OKPO, RUK_DOL = :RUK_DOL, RUK_FIO = :RUK_FIO,
            GLB_FIO = :GLB_FIO, BUH_FIO = :BUH_FIO, KAS_FIO = :KAS_FIO,
            SALDO = :SALDO, LIST = :LIST, L_POLUC = :L_POLUC,
            L_OSNOV = :L_OSNOV, PROGR = :PROGR, VER = :VER,
            LIMIT_S = :LIMIT_S, LIMIT_D = :LIMIT_D,
            K_OSTAT = COALESCE(:K_OSTAT, K_OSTAT),
            K_LIMIT = COALESCE(:K_LIMIT, K_LIMIT),
            K_DOGOV = COALESCE(:K_DOGOV, K_DOGOV),
            K_PASPO = COALESCE(:K_PASPO, K_PASPO),
            K_NOMER = COALESCE(:K_NOMER, K_NOMER);
    IF (ROW_COUNT = 0) THEN
        EXCEPTION E_NOT_FOUND 'Нет строки реквизитов организации';
END^


/* ===========================================================================
   Cash orders
   =========================================================================== */

/* The cash desk's balance at the end of the day D_ leaving out the order
   NMR_ (null: none), for the entry form's "before this order" of a new or a
   stored order alike. Null for a null date. One row; callable by EXECUTE
   PROCEDURE as well as by SELECT. */
CREATE PROCEDURE CASH_SALDO_END (D_ DATE, NMR_ INTEGER)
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
            WHERE NMR = :NMR_ AND DATA <= :D_ AND ISPOR = 0
            INTO :NET;
        SALDO = SALDO - COALESCE(NET, 0);
    END
    SUSPEND;
END^

/* The journal: orders of the period DF_..DT_, of the client KLIEN_, of the
   account SCHET_, with the mark STS_ (each null: no restriction), by date
   and record number. OSTAT is the cash desk's balance after the order in
   that order: every order of the period counts, also those the client,
   account or mark leave out of the list, so one pass runs over the period
   and only the chosen orders are returned. A spoiled order (ISPOR) is
   listed and leaves the balance as it was; PECH tells a printed order. Null bounds become the extreme
   dates so that the index on (DATA, NMR) serves both the range and the
   order. */
CREATE PROCEDURE RIVER_SEL (
    DF_ DATE, DT_ DATE, KLIEN_ VARCHAR(20), SCHET_ VARCHAR(5), STS_ INTEGER)
RETURNS (
    NMR INTEGER, OPER VARCHAR(1), KLIEN VARCHAR(20), SCHET VARCHAR(5),
    DATA DATE, DOKU VARCHAR(8), SUMMA DOUBLE PRECISION, NAMEP VARCHAR(90),
    OSNOV VARCHAR(90), NDS VARCHAR(20), PRILO VARCHAR(90), PASPO VARCHAR(90),
    PRM VARCHAR(90), STS INTEGER, KONTR VARCHAR(45), ZARPL SMALLINT,
    OSTAT NUMERIC(18,2), ISPOR SMALLINT, PECH SMALLINT)
AS
DECLARE D1 DATE;
DECLARE D2 DATE;
DECLARE SIGNED_SUM NUMERIC(18,2);
BEGIN
    D1 = COALESCE(DF_, DATE '0001-01-01');
    D2 = COALESCE(DT_, DATE '9999-12-31');
    KLIEN_ = NULLIF(KLIEN_, '');
    SCHET_ = NULLIF(SCHET_, '');
    OSTAT = CASH_SALDO_BEFORE(D1);
    FOR SELECT R.NMR, R.OPER, R.KLIEN, R.SCHET, R.DATA, R.DOKU, R.SUMMA,
               R.NAMEP, R.OSNOV, R.NDS, R.PRILO, R.PASPO, R.PRM, R.STS,
               R.KONTR, R.ZARPL, R.ISPOR, R.PECH,
               IIF(R.ISPOR = 1, 0,
                   IIF(R.OPER = 'd', R.SUMMA, IIF(R.OPER = 'k', -R.SUMMA, 0)))
        FROM RIVER R
        WHERE R.DATA BETWEEN :D1 AND :D2
        ORDER BY R.DATA, R.NMR
        INTO :NMR, :OPER, :KLIEN, :SCHET, :DATA, :DOKU, :SUMMA,
             :NAMEP, :OSNOV, :NDS, :PRILO, :PASPO, :PRM, :STS, :KONTR, :ZARPL,
             :ISPOR, :PECH, :SIGNED_SUM
    DO
    BEGIN
        OSTAT = OSTAT + SIGNED_SUM;
        IF ((:KLIEN_ IS NULL OR KLIEN = :KLIEN_)
            AND (:SCHET_ IS NULL OR SCHET = :SCHET_)
            AND (:STS_ IS NULL OR STS = :STS_)) THEN
            SUSPEND;
    END
END^

CREATE PROCEDURE RIVER_REF (NMR_ INTEGER)
RETURNS (
    NMR INTEGER, OPER VARCHAR(1), KLIEN VARCHAR(20), SCHET VARCHAR(5),
    DATA DATE, DOKU VARCHAR(8), SUMMA DOUBLE PRECISION, NAMEP VARCHAR(90),
    OSNOV VARCHAR(90), NDS VARCHAR(20), PRILO VARCHAR(90), PASPO VARCHAR(90),
    PRM VARCHAR(90), STS INTEGER, KONTR VARCHAR(45), ZARPL SMALLINT)
AS
BEGIN
    FOR SELECT R.NMR, R.OPER, R.KLIEN, R.SCHET, R.DATA, R.DOKU, R.SUMMA,
               R.NAMEP, R.OSNOV, R.NDS, R.PRILO, R.PASPO, R.PRM, R.STS,
               R.KONTR, R.ZARPL
        FROM RIVER R
        WHERE R.NMR = :NMR_
        INTO :NMR, :OPER, :KLIEN, :SCHET, :DATA, :DOKU, :SUMMA,
             :NAMEP, :OSNOV, :NDS, :PRILO, :PASPO, :PRM, :STS, :KONTR, :ZARPL
    DO
        SUSPEND;
END^

/* An order without a client or account arrives with empty texts; it is
   stored with nulls there, which the journal's foreign keys let pass.
   An order without a mark is unmarked. */
CREATE PROCEDURE RIVER_INS (
    NMR INTEGER, OPER VARCHAR(1), KLIEN VARCHAR(20), SCHET VARCHAR(5),
    DATA DATE, DOKU VARCHAR(8), SUMMA NUMERIC(15,2), NAMEP VARCHAR(90),
    OSNOV VARCHAR(90), NDS VARCHAR(20), PRILO VARCHAR(90), PASPO VARCHAR(90),
    PRM VARCHAR(90), STS INTEGER, KONTR VARCHAR(45) = NULL,
    ZARPL SMALLINT = 0)
AS
BEGIN
    INSERT INTO RIVER (NMR, OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, NAMEP,
                       OSNOV, NDS, PRILO, PASPO, PRM, STS, KONTR, ZARPL)
        VALUES (:NMR, :OPER, NULLIF(:KLIEN, ''), NULLIF(:SCHET, ''), :DATA,
                :DOKU, :SUMMA, :NAMEP, :OSNOV, :NDS, :PRILO, :PASPO, :PRM,
                COALESCE(:STS, 0), :KONTR, COALESCE(:ZARPL, 0));
END^

CREATE PROCEDURE RIVER_UPD (
    NMR INTEGER, OPER VARCHAR(1), KLIEN VARCHAR(20), SCHET VARCHAR(5),
    DATA DATE, DOKU VARCHAR(8), SUMMA NUMERIC(15,2), NAMEP VARCHAR(90),
    OSNOV VARCHAR(90), NDS VARCHAR(20), PRILO VARCHAR(90), PASPO VARCHAR(90),
    PRM VARCHAR(90), STS INTEGER, KONTR VARCHAR(45) = NULL,
    ZARPL SMALLINT = 0)
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM RIVER WHERE NMR = :NMR AND ISPOR = 1)) THEN
        EXCEPTION E_RIVER_SPOILED;
    UPDATE RIVER
        SET OPER = :OPER, KLIEN = NULLIF(:KLIEN, ''),
            SCHET = NULLIF(:SCHET, ''), DATA = :DATA, DOKU = :DOKU,
            SUMMA = :SUMMA, NAMEP = :NAMEP, OSNOV = :OSNOV, NDS = :NDS,
            PRILO = :PRILO, PASPO = :PASPO, PRM = :PRM,
            STS = COALESCE(:STS, 0), KONTR = :KONTR,
            ZARPL = COALESCE(:ZARPL, 0)
        WHERE NMR = :NMR;
    IF (ROW_COUNT = 0) THEN
        EXCEPTION E_NOT_FOUND;
END^

/* A printed order is kept (it may only be spoiled); one never printed is
   deleted, and the next number of its kind and year reuses its number only
   when it was the last one (RIVER_NEXT). */
CREATE PROCEDURE RIVER_DEL (NMR INTEGER)
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM RIVER WHERE NMR = :NMR AND PECH = 1)) THEN
        EXCEPTION E_RIVER_PRINTED;
    DELETE FROM RIVER WHERE NMR = :NMR;
END^

/* The order NMR_ was printed (on paper or to a file): from now on it is
   spoiled rather than deleted. An order of a sealed day is printed again
   too, so the mark passes the seal (RIVER_PECH of the transaction: this
   statement changes nothing else). */
CREATE PROCEDURE RIVER_PECH (NMR_ INTEGER)
AS
DECLARE SET_ INTEGER;
BEGIN
    SET_ = RDB$SET_CONTEXT('USER_TRANSACTION', 'RIVER_PECH', '1');
    UPDATE RIVER SET PECH = 1 WHERE NMR = :NMR_ AND PECH = 0;
    SET_ = RDB$SET_CONTEXT('USER_TRANSACTION', 'RIVER_PECH', NULL);
END^

/* Spoils the printed order NMR_: it keeps its number, stays in the journal
   and the register, and counts in no sum or balance from now on. An order
   never printed is deleted instead, and is refused here. */
CREATE PROCEDURE RIVER_ISPOR (NMR_ INTEGER)
AS
DECLARE PRINTED SMALLINT;
BEGIN
    SELECT PECH FROM RIVER WHERE NMR = :NMR_ INTO :PRINTED;
    IF (ROW_COUNT = 0) THEN
        EXCEPTION E_NOT_FOUND;
    IF (PRINTED = 0) THEN
        EXCEPTION E_RIVER_NOT_PRINTED;
    UPDATE RIVER SET ISPOR = 1 WHERE NMR = :NMR_ AND ISPOR = 0;
END^

/* Next document number for an order of kind OPER_ dated D_: numbering
   restarts each year, as cash discipline asks, and receipt and disbursement
   orders are numbered separately. One more than the largest number among
   the orders of that kind in the calendar year of D_, '1' for the first.
   Numbers that are not plain digits are left out (the WHERE clause is
   applied before the cast, so they raise no conversion error); a document
   number has at most 8 characters, well inside BIGINT. Null kind or date:
   no number. A year whose numbers have reached 99999999 has no next number
   that fits the column, and the call fails with a string truncation error.
   One row; callable by EXECUTE PROCEDURE as well as by SELECT. */
CREATE PROCEDURE RIVER_NEXT (OPER_ VARCHAR(1), D_ DATE)
RETURNS (DOKU VARCHAR(8))
AS
DECLARE Y1 DATE;
DECLARE Y2 DATE;
DECLARE N BIGINT;
BEGIN
    DOKU = NULL;
    IF (OPER_ IS NOT NULL AND D_ IS NOT NULL) THEN
    BEGIN
        Y1 = CAST(LPAD(EXTRACT(YEAR FROM D_), 4, '0') || '-01-01' AS DATE);
        Y2 = CAST(LPAD(EXTRACT(YEAR FROM D_), 4, '0') || '-12-31' AS DATE);
        SELECT MAX(CAST(TRIM(R.DOKU) AS BIGINT))
            FROM RIVER R
            WHERE R.OPER = :OPER_
              AND R.DATA BETWEEN :Y1 AND :Y2
              AND TRIM(R.DOKU) SIMILAR TO '[0-9]+'
              AND CHAR_LENGTH(TRIM(R.DOKU)) <= 18
            INTO :N;
        DOKU = COALESCE(N, 0) + 1;
    END
    SUSPEND;
END^

/* Totals of the journal's selection (same parameters as RIVER_SEL):
   SALDO_F  the cash desk's balance at the start of DF_ (no DF_: the
            opening balance);
   SALDO_T  the balance after DT_ (no DT_: after every order);
            both balances are of the whole cash desk: the client, account
            and mark do not narrow them;
   SUM_D, SUM_K      receipts and disbursements of the selected orders;
   OBORO_D, OBORO_K  the same without internal movements, i.e. orders whose
            correspondent account has the synthetic account of the cash desk
            itself (S_OFFIC.SCHET), such as a transfer between two cash
            sub-accounts 50.01 and 50.02.
   Sums of nothing are 0. One row. */
CREATE PROCEDURE RIVER_SUM (
    DF_ DATE, DT_ DATE, KLIEN_ VARCHAR(20), SCHET_ VARCHAR(5), STS_ INTEGER)
RETURNS (
    SALDO_F NUMERIC(15,2), SUM_D NUMERIC(15,2), SUM_K NUMERIC(15,2),
    OBORO_D NUMERIC(15,2), OBORO_K NUMERIC(15,2), SALDO_T NUMERIC(15,2))
AS
DECLARE D1 DATE;
DECLARE D2 DATE;
DECLARE OWN VARCHAR(5);
BEGIN
    D1 = COALESCE(DF_, DATE '0001-01-01');
    D2 = COALESCE(DT_, DATE '9999-12-31');
    KLIEN_ = NULLIF(KLIEN_, '');
    SCHET_ = NULLIF(SCHET_, '');
    SELECT FIRST 1 NULLIF(SCHET_SYNT(SCHET), '') FROM S_OFFIC INTO :OWN;

    EXECUTE PROCEDURE CASH_SALDO_PERIOD (DF_, DT_)
        RETURNING_VALUES :SALDO_F, :SALDO_T;

    /* IS_INNER is 1 for an internal movement. The cheap substring test comes
       first so that the synthetic account is worked out only for the few
       orders that could match. */
    SELECT COALESCE(SUM(IIF(Q.OPER = 'd', Q.SUMMA, 0)), 0),
           COALESCE(SUM(IIF(Q.OPER = 'k', Q.SUMMA, 0)), 0),
           COALESCE(SUM(IIF(Q.OPER = 'd' AND Q.IS_INNER = 0, Q.SUMMA, 0)), 0),
           COALESCE(SUM(IIF(Q.OPER = 'k' AND Q.IS_INNER = 0, Q.SUMMA, 0)), 0)
        FROM (SELECT R.OPER, R.SUMMA,
                     CASE
                         WHEN :OWN IS NULL OR R.SCHET IS NULL THEN 0
                         WHEN POSITION(:OWN IN R.SCHET) = 0 THEN 0
                         WHEN SCHET_SYNT(R.SCHET) = :OWN THEN 1
                         ELSE 0
                     END AS IS_INNER
                FROM RIVER R
                WHERE R.DATA BETWEEN :D1 AND :D2 AND R.ISPOR = 0
                  AND (:KLIEN_ IS NULL OR R.KLIEN = :KLIEN_)
                  AND (:SCHET_ IS NULL OR R.SCHET = :SCHET_)
                  AND (:STS_ IS NULL OR R.STS = :STS_)) Q
        INTO :SUM_D, :SUM_K, :OBORO_D, :OBORO_K;
    SUSPEND;
END^

/* Exchanges the contents (every column but NMR) of two orders of one date,
   so that re-reading each number shows the other's order: this is how the
   journal moves an order up or down within its day. Orders of different
   dates are refused, since the journal orders by date first. The numbering
   rule is checked row by row, so the first order gives up its number for a
   moment before the second takes it; DOKU_TIE, and whether the order was
   printed or spoiled, go with the contents. */
CREATE PROCEDURE RIVER_CHNMR (NMR1_ INTEGER, NMR2_ INTEGER)
AS
DECLARE OPER1 VARCHAR(1);    DECLARE OPER2 VARCHAR(1);
DECLARE KLIEN1 VARCHAR(20);  DECLARE KLIEN2 VARCHAR(20);
DECLARE SCHET1 VARCHAR(5);   DECLARE SCHET2 VARCHAR(5);
DECLARE DATA1 DATE;          DECLARE DATA2 DATE;
DECLARE DOKU1 VARCHAR(8);    DECLARE DOKU2 VARCHAR(8);
DECLARE SUMMA1 NUMERIC(15,2); DECLARE SUMMA2 NUMERIC(15,2);
DECLARE NAMEP1 VARCHAR(90);  DECLARE NAMEP2 VARCHAR(90);
DECLARE OSNOV1 VARCHAR(90);  DECLARE OSNOV2 VARCHAR(90);
DECLARE NDS1 VARCHAR(20);    DECLARE NDS2 VARCHAR(20);
DECLARE PRILO1 VARCHAR(90);  DECLARE PRILO2 VARCHAR(90);
DECLARE PASPO1 VARCHAR(90);  DECLARE PASPO2 VARCHAR(90);
DECLARE PRM1 VARCHAR(90);    DECLARE PRM2 VARCHAR(90);
DECLARE STS1 INTEGER;        DECLARE STS2 INTEGER;
DECLARE TIE1 INTEGER;        DECLARE TIE2 INTEGER;
DECLARE KONTR1 VARCHAR(45);  DECLARE KONTR2 VARCHAR(45);
DECLARE ZARPL1 SMALLINT;     DECLARE ZARPL2 SMALLINT;
DECLARE ISPOR1 SMALLINT;     DECLARE ISPOR2 SMALLINT;
DECLARE PECH1 SMALLINT;      DECLARE PECH2 SMALLINT;
BEGIN
    SELECT OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, NAMEP, OSNOV, NDS, PRILO,
           PASPO, PRM, STS, DOKU_TIE, KONTR, ZARPL, ISPOR, PECH
        FROM RIVER WHERE NMR = :NMR1_
        INTO :OPER1, :KLIEN1, :SCHET1, :DATA1, :DOKU1, :SUMMA1, :NAMEP1,
             :OSNOV1, :NDS1, :PRILO1, :PASPO1, :PRM1, :STS1, :TIE1,
             :KONTR1, :ZARPL1, :ISPOR1, :PECH1;
    IF (ROW_COUNT = 0) THEN
        EXCEPTION E_NOT_FOUND;
    SELECT OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, NAMEP, OSNOV, NDS, PRILO,
           PASPO, PRM, STS, DOKU_TIE, KONTR, ZARPL, ISPOR, PECH
        FROM RIVER WHERE NMR = :NMR2_
        INTO :OPER2, :KLIEN2, :SCHET2, :DATA2, :DOKU2, :SUMMA2, :NAMEP2,
             :OSNOV2, :NDS2, :PRILO2, :PASPO2, :PRM2, :STS2, :TIE2,
             :KONTR2, :ZARPL2, :ISPOR2, :PECH2;
    IF (ROW_COUNT = 0) THEN
        EXCEPTION E_NOT_FOUND;
    IF (DATA1 <> DATA2) THEN
        EXCEPTION E_RIVER_CHNMR;
    IF (NMR1_ = NMR2_) THEN
        EXIT;

    UPDATE RIVER SET DOKU = NULL WHERE NMR = :NMR1_;
    UPDATE RIVER
        SET OPER = :OPER1, KLIEN = :KLIEN1, SCHET = :SCHET1, DATA = :DATA1,
            DOKU = :DOKU1, SUMMA = :SUMMA1, NAMEP = :NAMEP1, OSNOV = :OSNOV1,
            NDS = :NDS1, PRILO = :PRILO1, PASPO = :PASPO1, PRM = :PRM1,
            STS = :STS1, DOKU_TIE = :TIE1, KONTR = :KONTR1, ZARPL = :ZARPL1,
            ISPOR = :ISPOR1, PECH = :PECH1
        WHERE NMR = :NMR2_;
    UPDATE RIVER
        SET OPER = :OPER2, KLIEN = :KLIEN2, SCHET = :SCHET2, DATA = :DATA2,
            DOKU = :DOKU2, SUMMA = :SUMMA2, NAMEP = :NAMEP2, OSNOV = :OSNOV2,
            NDS = :NDS2, PRILO = :PRILO2, PASPO = :PASPO2, PRM = :PRM2,
            STS = :STS2, DOKU_TIE = :TIE2, KONTR = :KONTR2, ZARPL = :ZARPL2,
            ISPOR = :ISPOR2, PECH = :PECH2
        WHERE NMR = :NMR1_;
END^

/* The year's numbering audit: each number that more than one order of one
   kind carries in the year GOD_, with how many carry it. The numbering rule
   lets no new twin in; what this lists are twins an older database held
   before it took the rule. By kind, then number (shorter numbers first, so
   plain digits come in their numeric order). */
CREATE PROCEDURE RIVER_AUDIT (GOD_ INTEGER)
RETURNS (OPER VARCHAR(1), DOKU VARCHAR(8), NUM INTEGER)
AS
DECLARE Y1 DATE;
DECLARE Y2 DATE;
BEGIN
    Y1 = CAST(LPAD(GOD_, 4, '0') || '-01-01' AS DATE);
    Y2 = CAST(LPAD(GOD_, 4, '0') || '-12-31' AS DATE);
    FOR SELECT R.OPER, TRIM(R.DOKU), COUNT(*)
        FROM RIVER R
        WHERE R.DATA BETWEEN :Y1 AND :Y2
          AND NULLIF(TRIM(R.DOKU), '') IS NOT NULL
        GROUP BY R.OPER, TRIM(R.DOKU)
        HAVING COUNT(*) > 1
        ORDER BY 1, CHAR_LENGTH(TRIM(R.DOKU)), 2
        INTO :OPER, :DOKU, :NUM
    DO
        SUSPEND;
END^


/* What the rules of cash handling find in an order about to be stored: the
   order of record NMR_ as the database holds it is replaced by the one given
   (OPER_ null: the order is deleted; NMR_ of no stored order: a new one).
   Only the rules whose setting in S_OFFIC is not "allow" (0) are worked out;
   their settings come back in K_OSTAT ... K_NOMER.
   - NEG_DATA, NEG_SALDO: the first day, from the earlier of the order's old
     and new dates on, whose closing balance the change lowers below zero.
   - LIMIT_S, OVR_DATA, OVR_SALDO: the cash limit, and the first day from
     LIMIT_D on, without an order marked as wages, whose closing balance the
     change raises above it. LIMIT_S null when no limit is set.
   - VID, KLIEN_NAMEP, DOGOV_SUMMA: the client's kind and name, and for an
     organization ('U') or entrepreneur ('I') the sum of every order of that
     client and contract (both kinds; no contract counts as one contract)
     with this one. Null without a client or for another kind.
   - PREV_NUM: the highest plain number below the order's among the orders
     of its kind and year; HI_DOKU, HI_DATA: the lowest number above the
     order's dated before it; LO_DOKU, LO_DATA: the highest number below the
     order's dated after it. Null when the order's number is not plain
     digits, or nothing is found.
   Spoiled orders count in the balances and the contract's sum as none, and
   keep their numbers among the numbers.
   Reads the days from the changed date on (the index on DATA), the client's
   orders (the index of FK_RIVER_KLIEN) and one kind of one year (the index
   RIVER_OPER_DATA). Returns one row. */
CREATE PROCEDURE RIVER_RULES (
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
    SELECT DATA, IIF(ISPOR = 1, 0, IIF(OPER = 'd', SUMMA, -SUMMA))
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
                    WHERE R.DATA >= :D0 AND R.NMR IS DISTINCT FROM :NMR_ AND R.ISPOR = 0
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
                  AND R.NMR IS DISTINCT FROM :NMR_ AND R.ISPOR = 0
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

/* ===========================================================================
   Statements and the cash book
   =========================================================================== */

/* Balances of the cash desk for a period: at the start of DF_ (no DF_: the
   opening balance) and after DT_ (no DT_: after every order). */
CREATE PROCEDURE PR_SALDO (DF_ DATE, DT_ DATE)
RETURNS (SALDO_F NUMERIC(15,2), SALDO_T NUMERIC(15,2))
AS
BEGIN
    EXECUTE PROCEDURE CASH_SALDO_PERIOD (DF_, DT_)
        RETURNING_VALUES :SALDO_F, :SALDO_T;
    SUSPEND;
END^

/* Statement of operations: the period's orders in journal order.
   KLIEN_NAMEP is the client's name from the book, or the order's own
   "received from / pay to" text when the order has no client or the client
   has no name. */
CREATE PROCEDURE PR_OPERA (DF_ DATE, DT_ DATE)
RETURNS (
    OPER VARCHAR(1), KLIEN_NAMEP VARCHAR(90), SCHET VARCHAR(5), DATA DATE,
    DOKU VARCHAR(8), SUMMA DOUBLE PRECISION, OSNOV VARCHAR(90))
AS
DECLARE D1 DATE;
DECLARE D2 DATE;
BEGIN
    D1 = COALESCE(DF_, DATE '0001-01-01');
    D2 = COALESCE(DT_, DATE '9999-12-31');
    FOR SELECT R.OPER,
               IIF(COALESCE(K.NAMEP, '') = '', R.NAMEP, K.NAMEP),
               R.SCHET, R.DATA, R.DOKU, R.SUMMA, R.OSNOV
        FROM RIVER R
        LEFT JOIN S_KLIEN K ON K.KLIEN = R.KLIEN
        WHERE R.DATA BETWEEN :D1 AND :D2 AND R.ISPOR = 0
        ORDER BY R.DATA, R.NMR
        INTO :OPER, :KLIEN_NAMEP, :SCHET, :DATA, :DOKU, :SUMMA, :OSNOV
    DO
        SUSPEND;
END^

/* Turnover statement: receipts (DEBIT) and disbursements (CREDIT) of the
   period per correspondent account. STS_ true: per account as typed
   (sub-account, such as 62.01); false or null: per synthetic account (62).
   SCHET_NAMEV is the name of the book's account whose code equals the
   group's code (none for a synthetic group without an account of its own).
   Orders without an account form one group with a null SCHET, so that the
   statement's totals are those of the cash desk. A side without orders is 0. */
CREATE PROCEDURE PR_OBORO (DF_ DATE, DT_ DATE, STS_ BOOLEAN)
RETURNS (
    SCHET VARCHAR(5), SCHET_NAMEV VARCHAR(45), DEBIT NUMERIC(15,2),
    CREDIT NUMERIC(15,2))
AS
DECLARE D1 DATE;
DECLARE D2 DATE;
BEGIN
    D1 = COALESCE(DF_, DATE '0001-01-01');
    D2 = COALESCE(DT_, DATE '9999-12-31');
    /* Sums per account as typed first, then per group: the synthetic
       account is worked out once per account rather than once per order. */
    FOR SELECT G.GRP, S.NAMEV, COALESCE(SUM(G.SD), 0), COALESCE(SUM(G.SK), 0)
        FROM (SELECT IIF(:STS_ IS TRUE, A.SCHET, SCHET_SYNT(A.SCHET)) AS GRP,
                     A.SD, A.SK
                FROM (SELECT R.SCHET,
                             SUM(IIF(R.OPER = 'd', R.SUMMA, 0)) AS SD,
                             SUM(IIF(R.OPER = 'k', R.SUMMA, 0)) AS SK
                        FROM RIVER R
                        WHERE R.DATA BETWEEN :D1 AND :D2 AND R.ISPOR = 0
                        GROUP BY R.SCHET) A) G
        LEFT JOIN S_SCHET S ON S.SCHET = G.GRP
        GROUP BY G.GRP, S.NAMEV
        ORDER BY G.GRP
        INTO :SCHET, :SCHET_NAMEV, :DEBIT, :CREDIT
    DO
        SUSPEND;
END^

/* Orders of one kind (OPER_ 'd' receipts, 'k' disbursements) of the period,
   of the client KLIEN_ and the account SCHET_ (each null: no restriction),
   in journal order, for the statements by day, by client and by basis.
   KLIEN_NAMEP as in PR_OPERA. The statements by client gather the orders of
   one client by KLIEN, the client's code: the order's own, or, for an order
   without one, that of the client whose card prints the order's name (as
   its name, "received from" or "pay to" text), so that one person is one
   group however the orders name him; null when no card does. KLIEN_GROUP is
   the group's caption: the card's name (or, without one, its text for the
   kind of order), the order's name for an order of no client. */
CREATE PROCEDURE PR_RASH (
    OPER_ VARCHAR(1), DF_ DATE, DT_ DATE, KLIEN_ VARCHAR(20),
    SCHET_ VARCHAR(5))
RETURNS (
    KLIEN_NAMEP VARCHAR(90), SCHET VARCHAR(8), DATA DATE, DOKU VARCHAR(8),
    SUMMA DOUBLE PRECISION, OSNOV VARCHAR(90), KLIEN VARCHAR(20),
    KLIEN_GROUP VARCHAR(90))
AS
DECLARE D1 DATE;
DECLARE D2 DATE;
DECLARE OPER VARCHAR(1);
DECLARE NAMEP VARCHAR(90);
BEGIN
    D1 = COALESCE(DF_, DATE '0001-01-01');
    D2 = COALESCE(DT_, DATE '9999-12-31');
    OPER_ = NULLIF(OPER_, '');
    KLIEN_ = NULLIF(KLIEN_, '');
    SCHET_ = NULLIF(SCHET_, '');
    FOR SELECT IIF(COALESCE(K.NAMEP, '') = '', R.NAMEP, K.NAMEP),
               R.SCHET, R.DATA, R.DOKU, R.SUMMA, R.OSNOV, K.KLIEN, R.OPER, R.NAMEP
        FROM RIVER R
        LEFT JOIN S_KLIEN K ON K.KLIEN = R.KLIEN
        WHERE R.DATA BETWEEN :D1 AND :D2 AND R.ISPOR = 0
          AND (:OPER_ IS NULL OR R.OPER = :OPER_)
          AND (:KLIEN_ IS NULL OR R.KLIEN = :KLIEN_)
          AND (:SCHET_ IS NULL OR R.SCHET = :SCHET_)
        ORDER BY R.DATA, R.NMR
        INTO :KLIEN_NAMEP, :SCHET, :DATA, :DOKU, :SUMMA, :OSNOV, :KLIEN, :OPER, :NAMEP
    DO
    BEGIN
        IF (KLIEN IS NULL AND TRIM(COALESCE(NAMEP, '')) <> '') THEN
            KLIEN = (SELECT FIRST 1 C.KLIEN FROM S_KLIEN C
                         WHERE C.NAMEP = :NAMEP OR C.PRIOT = :NAMEP OR C.VIDAT = :NAMEP
                         ORDER BY C.NMR);
        KLIEN_GROUP = KLIEN_NAMEP;
        IF (KLIEN IS NOT NULL) THEN
            KLIEN_GROUP = (SELECT COALESCE(NULLIF(TRIM(C.NAMEP), ''),
                                      NULLIF(TRIM(IIF(:OPER = 'd', C.PRIOT, C.VIDAT)), ''),
                                      C.KLIEN)
                               FROM S_KLIEN C WHERE C.KLIEN = :KLIEN);
        SUSPEND;
    END
END^

/* Register of cash orders (form КО-3): receipts on the left, disbursements
   on the right, each side in journal order; row i holds the i-th receipt
   and the i-th disbursement of the period, and the shorter side is null
   below its last order. The note of a row is the order's note (PRM) whole:
   the register's column wraps it. A spoiled order keeps its row and number,
   without an amount, noted "ИСПОРЧЕН". */
CREATE PROCEDURE PR_REGIS (DF_ DATE, DT_ DATE)
RETURNS (
    DATA_D DATE, DOKU_D VARCHAR(8), SUMMA_D DOUBLE PRECISION,
    PRM_D VARCHAR(100),
    DATA_K DATE, DOKU_K VARCHAR(8), SUMMA_K DOUBLE PRECISION,
    PRM_K VARCHAR(100))
AS
DECLARE D1 DATE;
DECLARE D2 DATE;
DECLARE MORE_D BOOLEAN = TRUE;
DECLARE MORE_K BOOLEAN = TRUE;
/* The two sides are read side by side, one cursor each. */
DECLARE CUR_D CURSOR FOR (
    SELECT R.DATA, R.DOKU, IIF(R.ISPOR = 1, NULL, R.SUMMA) AS SUMMA,
           IIF(R.ISPOR = 1, 'ИСПОРЧЕН' || COALESCE('. ' || NULLIF(TRIM(R.PRM), ''), ''), R.PRM)
               AS PRM
        FROM RIVER R
        WHERE R.OPER = 'd' AND R.DATA BETWEEN :D1 AND :D2
        ORDER BY R.DATA, R.NMR);
DECLARE CUR_K CURSOR FOR (
    SELECT R.DATA, R.DOKU, IIF(R.ISPOR = 1, NULL, R.SUMMA) AS SUMMA,
           IIF(R.ISPOR = 1, 'ИСПОРЧЕН' || COALESCE('. ' || NULLIF(TRIM(R.PRM), ''), ''), R.PRM)
               AS PRM
        FROM RIVER R
        WHERE R.OPER = 'k' AND R.DATA BETWEEN :D1 AND :D2
        ORDER BY R.DATA, R.NMR);
BEGIN
    D1 = COALESCE(DF_, DATE '0001-01-01');
    D2 = COALESCE(DT_, DATE '9999-12-31');
    OPEN CUR_D;
    OPEN CUR_K;
    WHILE (MORE_D OR MORE_K) DO
    BEGIN
        IF (MORE_D) THEN
        BEGIN
            FETCH CUR_D INTO :DATA_D, :DOKU_D, :SUMMA_D, :PRM_D;
            IF (ROW_COUNT = 0) THEN
            BEGIN
                MORE_D = FALSE;
                DATA_D = NULL; DOKU_D = NULL; SUMMA_D = NULL; PRM_D = NULL;
            END
        END
        IF (MORE_K) THEN
        BEGIN
            FETCH CUR_K INTO :DATA_K, :DOKU_K, :SUMMA_K, :PRM_K;
            IF (ROW_COUNT = 0) THEN
            BEGIN
                MORE_K = FALSE;
                DATA_K = NULL; DOKU_K = NULL; SUMMA_K = NULL; PRM_K = NULL;
            END
        END
        IF (MORE_D OR MORE_K) THEN
            SUSPEND;
    END
    CLOSE CUR_D;
    CLOSE CUR_K;
END^

/* Cash book (form КО-4): one insert sheet per date that has orders in the
   period; a spoiled order is not in the book. LIST numbers the sheets from
   the book's first sheet number
   (S_OFFIC.LIST; none or 0 counts as 1) upwards, one per date. One row per
   order of the date, in journal order, carrying the sheet's figures:
   SALDO_F  the balance at the start of the date,
   DEBIT    the amount of a receipt order (null for a disbursement),
   CREDIT   the amount of a disbursement order (null for a receipt),
   SALDO_T  the balance at the end of the date,
   NUM_D, NUM_K  how many receipt and disbursement orders the date has,
   ZARPL    the date's disbursements marked as wages and social payments
            (the line "в том числе на заработную плату"), null when none.
   L_OSNOV_ (whether the basis is printed) and L_LAST_ (the kind of last
   sheet) are settings of the printed form: the program joins the name and
   the basis and counts the sheets itself, so the rows do not depend on
   them; they are accepted and not used here. */
CREATE PROCEDURE PR_KNIGA (
    DF_ DATE, DT_ DATE, L_OSNOV_ VARCHAR(1), L_LAST_ VARCHAR(1))
RETURNS (
    LIST INTEGER, DATA DATE, DOKU VARCHAR(8), NAMEP VARCHAR(90),
    OSNOV VARCHAR(90), SCHET VARCHAR(5), SALDO_F NUMERIC(15,2),
    DEBIT NUMERIC(15,2), CREDIT NUMERIC(15,2), SALDO_T NUMERIC(15,2),
    NUM_D INTEGER, NUM_K INTEGER, ZARPL NUMERIC(15,2))
AS
DECLARE D1 DATE;
DECLARE D2 DATE;
DECLARE DAY_D NUMERIC(18,2);
DECLARE DAY_K NUMERIC(18,2);
DECLARE FIRST_LIST INTEGER;
DECLARE OPER VARCHAR(1);
DECLARE SUMMA NUMERIC(15,2);
DECLARE SALDO NUMERIC(15,2);
BEGIN
    D1 = COALESCE(DF_, DATE '0001-01-01');
    D2 = COALESCE(DT_, DATE '9999-12-31');
    SELECT FIRST 1 LIST FROM S_OFFIC INTO :FIRST_LIST;
    IF (FIRST_LIST IS NULL OR FIRST_LIST < 1) THEN
        FIRST_LIST = 1;
    LIST = FIRST_LIST - 1;

    /* No order lies between D1 and the first date with orders, so the
       balance at the start of D1 is that of the first sheet; each further
       sheet starts with the closing balance of the one before. */
    SALDO = CASH_SALDO_BEFORE(D1);

    FOR SELECT R.DATA,
               COUNT(IIF(R.OPER = 'd', 1, NULL)),
               COUNT(IIF(R.OPER = 'k', 1, NULL)),
               COALESCE(SUM(IIF(R.OPER = 'd', R.SUMMA, 0)), 0),
               COALESCE(SUM(IIF(R.OPER = 'k', R.SUMMA, 0)), 0),
               SUM(IIF(R.OPER = 'k' AND R.ZARPL = 1, R.SUMMA, NULL))
        FROM RIVER R
        WHERE R.DATA BETWEEN :D1 AND :D2 AND R.ISPOR = 0
        GROUP BY R.DATA
        ORDER BY R.DATA
        INTO :DATA, :NUM_D, :NUM_K, :DAY_D, :DAY_K, :ZARPL
    DO
    BEGIN
        LIST = LIST + 1;
        SALDO_F = SALDO;
        SALDO_T = SALDO_F + DAY_D - DAY_K;
        SALDO = SALDO_T;
        FOR SELECT R.OPER, R.DOKU, R.NAMEP, R.OSNOV, R.SCHET, R.SUMMA
            FROM RIVER R
            WHERE R.DATA = :DATA AND R.ISPOR = 0
            ORDER BY R.NMR
            INTO :OPER, :DOKU, :NAMEP, :OSNOV, :SCHET, :SUMMA
        DO
        BEGIN
            DEBIT = IIF(OPER = 'd', SUMMA, NULL);
            CREDIT = IIF(OPER = 'k', SUMMA, NULL);
            SUSPEND;
        END
    END
END^

/* Statement by correspondent account: per pair of client and account that
   has any order dated up to DT_ (restricted to KLIEN_ and SCHET_ when they
   are given):
   SLD  the net settlement before DF_ (receipts minus disbursements),
   SUM_D, SUM_K  receipts and disbursements of the period,
   ITG  the net settlement after DT_;
   a net amount is shown as SLD_D/ITG_D when positive and as its absolute
   value in SLD_K/ITG_K when negative, the other side 0. Orders without a
   client (or account) form their own pair with a null code. KLNAP is the
   client's name. By account, then client. */
CREATE PROCEDURE PR_SCHET (
    DF_ DATE, DT_ DATE, KLIEN_ VARCHAR(20), SCHET_ VARCHAR(5))
RETURNS (
    KLIEN VARCHAR(20), SCHET VARCHAR(5), KLNAP VARCHAR(90),
    SLD_D NUMERIC(15,2), SLD_K NUMERIC(15,2), SUM_D NUMERIC(15,2),
    SUM_K NUMERIC(15,2), ITG_D NUMERIC(15,2), ITG_K NUMERIC(15,2))
AS
DECLARE D1 DATE;
DECLARE D2 DATE;
DECLARE SLD NUMERIC(15,2);
DECLARE ITG NUMERIC(15,2);
BEGIN
    D1 = COALESCE(DF_, DATE '0001-01-01');
    D2 = COALESCE(DT_, DATE '9999-12-31');
    KLIEN_ = NULLIF(KLIEN_, '');
    SCHET_ = NULLIF(SCHET_, '');
    FOR SELECT A.KLIEN, A.SCHET, K.NAMEP, A.SLD, A.SD, A.SK
        FROM (SELECT R.KLIEN, R.SCHET,
                     COALESCE(SUM(IIF(R.DATA < :D1,
                         IIF(R.OPER = 'd', R.SUMMA,
                             IIF(R.OPER = 'k', -R.SUMMA, 0)), 0)), 0) AS SLD,
                     COALESCE(SUM(IIF(R.DATA >= :D1 AND R.OPER = 'd',
                         R.SUMMA, 0)), 0) AS SD,
                     COALESCE(SUM(IIF(R.DATA >= :D1 AND R.OPER = 'k',
                         R.SUMMA, 0)), 0) AS SK
                FROM RIVER R
                WHERE R.DATA <= :D2 AND R.ISPOR = 0
                  AND (:KLIEN_ IS NULL OR R.KLIEN = :KLIEN_)
                  AND (:SCHET_ IS NULL OR R.SCHET = :SCHET_)
                GROUP BY R.KLIEN, R.SCHET) A
        LEFT JOIN S_KLIEN K ON K.KLIEN = A.KLIEN
        ORDER BY A.SCHET, A.KLIEN COLLATE PXW_CYRL, A.KLIEN
        INTO :KLIEN, :SCHET, :KLNAP, :SLD, :SUM_D, :SUM_K
    DO
    BEGIN
        ITG = SLD + SUM_D - SUM_K;
        SLD_D = IIF(SLD > 0, SLD, 0);
        SLD_K = IIF(SLD < 0, -SLD, 0);
        ITG_D = IIF(ITG > 0, ITG, 0);
        ITG_K = IIF(ITG < 0, -ITG, 0);
        SUSPEND;
    END
END^

/* Orders of one row of PR_SCHET (its client MAS_KLIEN and account
   MAS_SCHET) in the period, in journal order. The pair is matched exactly,
   a null code matching the orders without one, as PR_SCHET groups them.
   SUM_D holds the amount of a receipt order, SUM_K that of a disbursement;
   the other side is null (an empty cell, as on the cash book sheets). */
CREATE PROCEDURE PR_SCHET_DET (
    DF_ DATE, DT_ DATE, MAS_KLIEN VARCHAR(20), MAS_SCHET VARCHAR(5))
RETURNS (
    OPER VARCHAR(1), DATA DATE, DOKU VARCHAR(8), SUM_D DOUBLE PRECISION,
    SUM_K DOUBLE PRECISION)
AS
DECLARE D1 DATE;
DECLARE D2 DATE;
BEGIN
    D1 = COALESCE(DF_, DATE '0001-01-01');
    D2 = COALESCE(DT_, DATE '9999-12-31');
    MAS_KLIEN = NULLIF(MAS_KLIEN, '');
    MAS_SCHET = NULLIF(MAS_SCHET, '');
    FOR SELECT R.OPER, R.DATA, R.DOKU,
               IIF(R.OPER = 'd', R.SUMMA, NULL),
               IIF(R.OPER = 'k', R.SUMMA, NULL)
        FROM RIVER R
        WHERE R.DATA BETWEEN :D1 AND :D2 AND R.ISPOR = 0
          AND R.KLIEN IS NOT DISTINCT FROM :MAS_KLIEN
          AND R.SCHET IS NOT DISTINCT FROM :MAS_SCHET
        ORDER BY R.DATA, R.NMR
        INTO :OPER, :DATA, :DOKU, :SUM_D, :SUM_K
    DO
        SUSPEND;
END^

/* Years offered for the covers: every year that has orders and the current
   year, latest first, each once. The years are found by stepping down the
   descending date index, one read per year rather than a pass over all
   orders. */
CREATE PROCEDURE PR_GOD
RETURNS (GOD INTEGER)
AS
DECLARE CUR INTEGER;
DECLARE CUR_DONE BOOLEAN = FALSE;
DECLARE D DATE;
BEGIN
    CUR = EXTRACT(YEAR FROM CURRENT_DATE);
    SELECT MAX(DATA) FROM RIVER INTO :D;
    WHILE (D IS NOT NULL) DO
    BEGIN
        GOD = EXTRACT(YEAR FROM D);
        IF (NOT CUR_DONE AND CUR >= GOD) THEN
        BEGIN
            CUR_DONE = TRUE;
            IF (CUR > GOD) THEN
            BEGIN
                GOD = CUR;
                SUSPEND;
                GOD = EXTRACT(YEAR FROM D);
            END
        END
        SUSPEND;
        /* the latest date of an earlier year */
        SELECT MAX(DATA) FROM RIVER
            WHERE DATA < DATEADD(-EXTRACT(YEARDAY FROM :D) DAY TO :D)
            INTO :D;
    END
    IF (NOT CUR_DONE) THEN
    BEGIN
        GOD = CUR;
        SUSPEND;
    END
END^


/* ===========================================================================
   The change log (RIVER_LOG, chained by SHA-256)
   =========================================================================== */

/* SHA-256 of the octets S, as 64 lower-case hexadecimal digits. The server
   of this database has no cryptographic hash of its own, so the change log's
   chain is hashed here; the program checks it with a standard SHA-256.
   32-bit words are kept in BIGINT (0 .. 2^32 - 1) and cut back with a mask
   after each sum; the 64 rounds are written out, one statement per changed
   word, since a loop over a table of words would cost more than the rounds.
   Written by scripts/gen-sha256-sql. */
CREATE FUNCTION SHA256_HEX (S VARCHAR(8000) CHARACTER SET OCTETS)
RETURNS CHAR(64)
AS
DECLARE MSG VARCHAR(8192) CHARACTER SET OCTETS;
DECLARE N INTEGER;
DECLARE P INTEGER;
DECLARE BLK CHAR(64) CHARACTER SET OCTETS;
DECLARE L BIGINT;
DECLARE T1 BIGINT;
DECLARE T2 BIGINT;
DECLARE HEX VARCHAR(64) = '';
DECLARE H0 BIGINT = 1779033703;
DECLARE H1 BIGINT = 3144134277;
DECLARE H2 BIGINT = 1013904242;
DECLARE H3 BIGINT = 2773480762;
DECLARE H4 BIGINT = 1359893119;
DECLARE H5 BIGINT = 2600822924;
DECLARE H6 BIGINT = 528734635;
DECLARE H7 BIGINT = 1541459225;
DECLARE A BIGINT;
DECLARE B BIGINT;
DECLARE C BIGINT;
DECLARE D BIGINT;
DECLARE E BIGINT;
DECLARE F BIGINT;
DECLARE G BIGINT;
DECLARE H BIGINT;
DECLARE W0 BIGINT;
DECLARE W1 BIGINT;
DECLARE W2 BIGINT;
DECLARE W3 BIGINT;
DECLARE W4 BIGINT;
DECLARE W5 BIGINT;
DECLARE W6 BIGINT;
DECLARE W7 BIGINT;
DECLARE W8 BIGINT;
DECLARE W9 BIGINT;
DECLARE W10 BIGINT;
DECLARE W11 BIGINT;
DECLARE W12 BIGINT;
DECLARE W13 BIGINT;
DECLARE W14 BIGINT;
DECLARE W15 BIGINT;
DECLARE W16 BIGINT;
DECLARE W17 BIGINT;
DECLARE W18 BIGINT;
DECLARE W19 BIGINT;
DECLARE W20 BIGINT;
DECLARE W21 BIGINT;
DECLARE W22 BIGINT;
DECLARE W23 BIGINT;
DECLARE W24 BIGINT;
DECLARE W25 BIGINT;
DECLARE W26 BIGINT;
DECLARE W27 BIGINT;
DECLARE W28 BIGINT;
DECLARE W29 BIGINT;
DECLARE W30 BIGINT;
DECLARE W31 BIGINT;
DECLARE W32 BIGINT;
DECLARE W33 BIGINT;
DECLARE W34 BIGINT;
DECLARE W35 BIGINT;
DECLARE W36 BIGINT;
DECLARE W37 BIGINT;
DECLARE W38 BIGINT;
DECLARE W39 BIGINT;
DECLARE W40 BIGINT;
DECLARE W41 BIGINT;
DECLARE W42 BIGINT;
DECLARE W43 BIGINT;
DECLARE W44 BIGINT;
DECLARE W45 BIGINT;
DECLARE W46 BIGINT;
DECLARE W47 BIGINT;
DECLARE W48 BIGINT;
DECLARE W49 BIGINT;
DECLARE W50 BIGINT;
DECLARE W51 BIGINT;
DECLARE W52 BIGINT;
DECLARE W53 BIGINT;
DECLARE W54 BIGINT;
DECLARE W55 BIGINT;
DECLARE W56 BIGINT;
DECLARE W57 BIGINT;
DECLARE W58 BIGINT;
DECLARE W59 BIGINT;
DECLARE W60 BIGINT;
DECLARE W61 BIGINT;
DECLARE W62 BIGINT;
DECLARE W63 BIGINT;
BEGIN
    N = OCTET_LENGTH(S);
    L = N * 8;
    /* the message, the one bit, zeros up to 56 mod 64, the length in bits */
    MSG = S || X'80';
    P = MOD(N + 1, 64);
    MSG = MSG || CAST(RPAD('', MOD(56 - P + 64, 64), ASCII_CHAR(0)) AS VARCHAR(64) CHARACTER SET OCTETS);
    MSG = MSG || X'00000000'
        || CAST(ASCII_CHAR(BIN_AND(BIN_SHR(L, 24), 255)) AS CHAR(1) CHARACTER SET OCTETS)
        || CAST(ASCII_CHAR(BIN_AND(BIN_SHR(L, 16), 255)) AS CHAR(1) CHARACTER SET OCTETS)
        || CAST(ASCII_CHAR(BIN_AND(BIN_SHR(L, 8), 255)) AS CHAR(1) CHARACTER SET OCTETS)
        || CAST(ASCII_CHAR(BIN_AND(BIN_SHR(L, 0), 255)) AS CHAR(1) CHARACTER SET OCTETS)
        ;
    P = 0;
    N = OCTET_LENGTH(MSG);
    WHILE (P < N) DO
    BEGIN
        BLK = SUBSTRING(MSG FROM P + 1 FOR 64);
        W0 = ASCII_VAL(SUBSTRING(BLK FROM 1 FOR 1)) * 16777216 + ASCII_VAL(SUBSTRING(BLK FROM 2 FOR 1)) * 65536 + ASCII_VAL(SUBSTRING(BLK FROM 3 FOR 1)) * 256 + ASCII_VAL(SUBSTRING(BLK FROM 4 FOR 1));
        W1 = ASCII_VAL(SUBSTRING(BLK FROM 5 FOR 1)) * 16777216 + ASCII_VAL(SUBSTRING(BLK FROM 6 FOR 1)) * 65536 + ASCII_VAL(SUBSTRING(BLK FROM 7 FOR 1)) * 256 + ASCII_VAL(SUBSTRING(BLK FROM 8 FOR 1));
        W2 = ASCII_VAL(SUBSTRING(BLK FROM 9 FOR 1)) * 16777216 + ASCII_VAL(SUBSTRING(BLK FROM 10 FOR 1)) * 65536 + ASCII_VAL(SUBSTRING(BLK FROM 11 FOR 1)) * 256 + ASCII_VAL(SUBSTRING(BLK FROM 12 FOR 1));
        W3 = ASCII_VAL(SUBSTRING(BLK FROM 13 FOR 1)) * 16777216 + ASCII_VAL(SUBSTRING(BLK FROM 14 FOR 1)) * 65536 + ASCII_VAL(SUBSTRING(BLK FROM 15 FOR 1)) * 256 + ASCII_VAL(SUBSTRING(BLK FROM 16 FOR 1));
        W4 = ASCII_VAL(SUBSTRING(BLK FROM 17 FOR 1)) * 16777216 + ASCII_VAL(SUBSTRING(BLK FROM 18 FOR 1)) * 65536 + ASCII_VAL(SUBSTRING(BLK FROM 19 FOR 1)) * 256 + ASCII_VAL(SUBSTRING(BLK FROM 20 FOR 1));
        W5 = ASCII_VAL(SUBSTRING(BLK FROM 21 FOR 1)) * 16777216 + ASCII_VAL(SUBSTRING(BLK FROM 22 FOR 1)) * 65536 + ASCII_VAL(SUBSTRING(BLK FROM 23 FOR 1)) * 256 + ASCII_VAL(SUBSTRING(BLK FROM 24 FOR 1));
        W6 = ASCII_VAL(SUBSTRING(BLK FROM 25 FOR 1)) * 16777216 + ASCII_VAL(SUBSTRING(BLK FROM 26 FOR 1)) * 65536 + ASCII_VAL(SUBSTRING(BLK FROM 27 FOR 1)) * 256 + ASCII_VAL(SUBSTRING(BLK FROM 28 FOR 1));
        W7 = ASCII_VAL(SUBSTRING(BLK FROM 29 FOR 1)) * 16777216 + ASCII_VAL(SUBSTRING(BLK FROM 30 FOR 1)) * 65536 + ASCII_VAL(SUBSTRING(BLK FROM 31 FOR 1)) * 256 + ASCII_VAL(SUBSTRING(BLK FROM 32 FOR 1));
        W8 = ASCII_VAL(SUBSTRING(BLK FROM 33 FOR 1)) * 16777216 + ASCII_VAL(SUBSTRING(BLK FROM 34 FOR 1)) * 65536 + ASCII_VAL(SUBSTRING(BLK FROM 35 FOR 1)) * 256 + ASCII_VAL(SUBSTRING(BLK FROM 36 FOR 1));
        W9 = ASCII_VAL(SUBSTRING(BLK FROM 37 FOR 1)) * 16777216 + ASCII_VAL(SUBSTRING(BLK FROM 38 FOR 1)) * 65536 + ASCII_VAL(SUBSTRING(BLK FROM 39 FOR 1)) * 256 + ASCII_VAL(SUBSTRING(BLK FROM 40 FOR 1));
        W10 = ASCII_VAL(SUBSTRING(BLK FROM 41 FOR 1)) * 16777216 + ASCII_VAL(SUBSTRING(BLK FROM 42 FOR 1)) * 65536 + ASCII_VAL(SUBSTRING(BLK FROM 43 FOR 1)) * 256 + ASCII_VAL(SUBSTRING(BLK FROM 44 FOR 1));
        W11 = ASCII_VAL(SUBSTRING(BLK FROM 45 FOR 1)) * 16777216 + ASCII_VAL(SUBSTRING(BLK FROM 46 FOR 1)) * 65536 + ASCII_VAL(SUBSTRING(BLK FROM 47 FOR 1)) * 256 + ASCII_VAL(SUBSTRING(BLK FROM 48 FOR 1));
        W12 = ASCII_VAL(SUBSTRING(BLK FROM 49 FOR 1)) * 16777216 + ASCII_VAL(SUBSTRING(BLK FROM 50 FOR 1)) * 65536 + ASCII_VAL(SUBSTRING(BLK FROM 51 FOR 1)) * 256 + ASCII_VAL(SUBSTRING(BLK FROM 52 FOR 1));
        W13 = ASCII_VAL(SUBSTRING(BLK FROM 53 FOR 1)) * 16777216 + ASCII_VAL(SUBSTRING(BLK FROM 54 FOR 1)) * 65536 + ASCII_VAL(SUBSTRING(BLK FROM 55 FOR 1)) * 256 + ASCII_VAL(SUBSTRING(BLK FROM 56 FOR 1));
        W14 = ASCII_VAL(SUBSTRING(BLK FROM 57 FOR 1)) * 16777216 + ASCII_VAL(SUBSTRING(BLK FROM 58 FOR 1)) * 65536 + ASCII_VAL(SUBSTRING(BLK FROM 59 FOR 1)) * 256 + ASCII_VAL(SUBSTRING(BLK FROM 60 FOR 1));
        W15 = ASCII_VAL(SUBSTRING(BLK FROM 61 FOR 1)) * 16777216 + ASCII_VAL(SUBSTRING(BLK FROM 62 FOR 1)) * 65536 + ASCII_VAL(SUBSTRING(BLK FROM 63 FOR 1)) * 256 + ASCII_VAL(SUBSTRING(BLK FROM 64 FOR 1));
        W16 = BIN_AND(BIN_XOR(BIN_SHR(W14, 17), BIN_SHR(W14, 19), BIN_SHR(W14, 10), BIN_AND(BIN_XOR(BIN_SHL(W14, 15), BIN_SHL(W14, 13)), 4294967295)) + W9 + BIN_XOR(BIN_SHR(W1, 7), BIN_SHR(W1, 18), BIN_SHR(W1, 3), BIN_AND(BIN_XOR(BIN_SHL(W1, 25), BIN_SHL(W1, 14)), 4294967295)) + W0, 4294967295);
        W17 = BIN_AND(BIN_XOR(BIN_SHR(W15, 17), BIN_SHR(W15, 19), BIN_SHR(W15, 10), BIN_AND(BIN_XOR(BIN_SHL(W15, 15), BIN_SHL(W15, 13)), 4294967295)) + W10 + BIN_XOR(BIN_SHR(W2, 7), BIN_SHR(W2, 18), BIN_SHR(W2, 3), BIN_AND(BIN_XOR(BIN_SHL(W2, 25), BIN_SHL(W2, 14)), 4294967295)) + W1, 4294967295);
        W18 = BIN_AND(BIN_XOR(BIN_SHR(W16, 17), BIN_SHR(W16, 19), BIN_SHR(W16, 10), BIN_AND(BIN_XOR(BIN_SHL(W16, 15), BIN_SHL(W16, 13)), 4294967295)) + W11 + BIN_XOR(BIN_SHR(W3, 7), BIN_SHR(W3, 18), BIN_SHR(W3, 3), BIN_AND(BIN_XOR(BIN_SHL(W3, 25), BIN_SHL(W3, 14)), 4294967295)) + W2, 4294967295);
        W19 = BIN_AND(BIN_XOR(BIN_SHR(W17, 17), BIN_SHR(W17, 19), BIN_SHR(W17, 10), BIN_AND(BIN_XOR(BIN_SHL(W17, 15), BIN_SHL(W17, 13)), 4294967295)) + W12 + BIN_XOR(BIN_SHR(W4, 7), BIN_SHR(W4, 18), BIN_SHR(W4, 3), BIN_AND(BIN_XOR(BIN_SHL(W4, 25), BIN_SHL(W4, 14)), 4294967295)) + W3, 4294967295);
        W20 = BIN_AND(BIN_XOR(BIN_SHR(W18, 17), BIN_SHR(W18, 19), BIN_SHR(W18, 10), BIN_AND(BIN_XOR(BIN_SHL(W18, 15), BIN_SHL(W18, 13)), 4294967295)) + W13 + BIN_XOR(BIN_SHR(W5, 7), BIN_SHR(W5, 18), BIN_SHR(W5, 3), BIN_AND(BIN_XOR(BIN_SHL(W5, 25), BIN_SHL(W5, 14)), 4294967295)) + W4, 4294967295);
        W21 = BIN_AND(BIN_XOR(BIN_SHR(W19, 17), BIN_SHR(W19, 19), BIN_SHR(W19, 10), BIN_AND(BIN_XOR(BIN_SHL(W19, 15), BIN_SHL(W19, 13)), 4294967295)) + W14 + BIN_XOR(BIN_SHR(W6, 7), BIN_SHR(W6, 18), BIN_SHR(W6, 3), BIN_AND(BIN_XOR(BIN_SHL(W6, 25), BIN_SHL(W6, 14)), 4294967295)) + W5, 4294967295);
        W22 = BIN_AND(BIN_XOR(BIN_SHR(W20, 17), BIN_SHR(W20, 19), BIN_SHR(W20, 10), BIN_AND(BIN_XOR(BIN_SHL(W20, 15), BIN_SHL(W20, 13)), 4294967295)) + W15 + BIN_XOR(BIN_SHR(W7, 7), BIN_SHR(W7, 18), BIN_SHR(W7, 3), BIN_AND(BIN_XOR(BIN_SHL(W7, 25), BIN_SHL(W7, 14)), 4294967295)) + W6, 4294967295);
        W23 = BIN_AND(BIN_XOR(BIN_SHR(W21, 17), BIN_SHR(W21, 19), BIN_SHR(W21, 10), BIN_AND(BIN_XOR(BIN_SHL(W21, 15), BIN_SHL(W21, 13)), 4294967295)) + W16 + BIN_XOR(BIN_SHR(W8, 7), BIN_SHR(W8, 18), BIN_SHR(W8, 3), BIN_AND(BIN_XOR(BIN_SHL(W8, 25), BIN_SHL(W8, 14)), 4294967295)) + W7, 4294967295);
        W24 = BIN_AND(BIN_XOR(BIN_SHR(W22, 17), BIN_SHR(W22, 19), BIN_SHR(W22, 10), BIN_AND(BIN_XOR(BIN_SHL(W22, 15), BIN_SHL(W22, 13)), 4294967295)) + W17 + BIN_XOR(BIN_SHR(W9, 7), BIN_SHR(W9, 18), BIN_SHR(W9, 3), BIN_AND(BIN_XOR(BIN_SHL(W9, 25), BIN_SHL(W9, 14)), 4294967295)) + W8, 4294967295);
        W25 = BIN_AND(BIN_XOR(BIN_SHR(W23, 17), BIN_SHR(W23, 19), BIN_SHR(W23, 10), BIN_AND(BIN_XOR(BIN_SHL(W23, 15), BIN_SHL(W23, 13)), 4294967295)) + W18 + BIN_XOR(BIN_SHR(W10, 7), BIN_SHR(W10, 18), BIN_SHR(W10, 3), BIN_AND(BIN_XOR(BIN_SHL(W10, 25), BIN_SHL(W10, 14)), 4294967295)) + W9, 4294967295);
        W26 = BIN_AND(BIN_XOR(BIN_SHR(W24, 17), BIN_SHR(W24, 19), BIN_SHR(W24, 10), BIN_AND(BIN_XOR(BIN_SHL(W24, 15), BIN_SHL(W24, 13)), 4294967295)) + W19 + BIN_XOR(BIN_SHR(W11, 7), BIN_SHR(W11, 18), BIN_SHR(W11, 3), BIN_AND(BIN_XOR(BIN_SHL(W11, 25), BIN_SHL(W11, 14)), 4294967295)) + W10, 4294967295);
        W27 = BIN_AND(BIN_XOR(BIN_SHR(W25, 17), BIN_SHR(W25, 19), BIN_SHR(W25, 10), BIN_AND(BIN_XOR(BIN_SHL(W25, 15), BIN_SHL(W25, 13)), 4294967295)) + W20 + BIN_XOR(BIN_SHR(W12, 7), BIN_SHR(W12, 18), BIN_SHR(W12, 3), BIN_AND(BIN_XOR(BIN_SHL(W12, 25), BIN_SHL(W12, 14)), 4294967295)) + W11, 4294967295);
        W28 = BIN_AND(BIN_XOR(BIN_SHR(W26, 17), BIN_SHR(W26, 19), BIN_SHR(W26, 10), BIN_AND(BIN_XOR(BIN_SHL(W26, 15), BIN_SHL(W26, 13)), 4294967295)) + W21 + BIN_XOR(BIN_SHR(W13, 7), BIN_SHR(W13, 18), BIN_SHR(W13, 3), BIN_AND(BIN_XOR(BIN_SHL(W13, 25), BIN_SHL(W13, 14)), 4294967295)) + W12, 4294967295);
        W29 = BIN_AND(BIN_XOR(BIN_SHR(W27, 17), BIN_SHR(W27, 19), BIN_SHR(W27, 10), BIN_AND(BIN_XOR(BIN_SHL(W27, 15), BIN_SHL(W27, 13)), 4294967295)) + W22 + BIN_XOR(BIN_SHR(W14, 7), BIN_SHR(W14, 18), BIN_SHR(W14, 3), BIN_AND(BIN_XOR(BIN_SHL(W14, 25), BIN_SHL(W14, 14)), 4294967295)) + W13, 4294967295);
        W30 = BIN_AND(BIN_XOR(BIN_SHR(W28, 17), BIN_SHR(W28, 19), BIN_SHR(W28, 10), BIN_AND(BIN_XOR(BIN_SHL(W28, 15), BIN_SHL(W28, 13)), 4294967295)) + W23 + BIN_XOR(BIN_SHR(W15, 7), BIN_SHR(W15, 18), BIN_SHR(W15, 3), BIN_AND(BIN_XOR(BIN_SHL(W15, 25), BIN_SHL(W15, 14)), 4294967295)) + W14, 4294967295);
        W31 = BIN_AND(BIN_XOR(BIN_SHR(W29, 17), BIN_SHR(W29, 19), BIN_SHR(W29, 10), BIN_AND(BIN_XOR(BIN_SHL(W29, 15), BIN_SHL(W29, 13)), 4294967295)) + W24 + BIN_XOR(BIN_SHR(W16, 7), BIN_SHR(W16, 18), BIN_SHR(W16, 3), BIN_AND(BIN_XOR(BIN_SHL(W16, 25), BIN_SHL(W16, 14)), 4294967295)) + W15, 4294967295);
        W32 = BIN_AND(BIN_XOR(BIN_SHR(W30, 17), BIN_SHR(W30, 19), BIN_SHR(W30, 10), BIN_AND(BIN_XOR(BIN_SHL(W30, 15), BIN_SHL(W30, 13)), 4294967295)) + W25 + BIN_XOR(BIN_SHR(W17, 7), BIN_SHR(W17, 18), BIN_SHR(W17, 3), BIN_AND(BIN_XOR(BIN_SHL(W17, 25), BIN_SHL(W17, 14)), 4294967295)) + W16, 4294967295);
        W33 = BIN_AND(BIN_XOR(BIN_SHR(W31, 17), BIN_SHR(W31, 19), BIN_SHR(W31, 10), BIN_AND(BIN_XOR(BIN_SHL(W31, 15), BIN_SHL(W31, 13)), 4294967295)) + W26 + BIN_XOR(BIN_SHR(W18, 7), BIN_SHR(W18, 18), BIN_SHR(W18, 3), BIN_AND(BIN_XOR(BIN_SHL(W18, 25), BIN_SHL(W18, 14)), 4294967295)) + W17, 4294967295);
        W34 = BIN_AND(BIN_XOR(BIN_SHR(W32, 17), BIN_SHR(W32, 19), BIN_SHR(W32, 10), BIN_AND(BIN_XOR(BIN_SHL(W32, 15), BIN_SHL(W32, 13)), 4294967295)) + W27 + BIN_XOR(BIN_SHR(W19, 7), BIN_SHR(W19, 18), BIN_SHR(W19, 3), BIN_AND(BIN_XOR(BIN_SHL(W19, 25), BIN_SHL(W19, 14)), 4294967295)) + W18, 4294967295);
        W35 = BIN_AND(BIN_XOR(BIN_SHR(W33, 17), BIN_SHR(W33, 19), BIN_SHR(W33, 10), BIN_AND(BIN_XOR(BIN_SHL(W33, 15), BIN_SHL(W33, 13)), 4294967295)) + W28 + BIN_XOR(BIN_SHR(W20, 7), BIN_SHR(W20, 18), BIN_SHR(W20, 3), BIN_AND(BIN_XOR(BIN_SHL(W20, 25), BIN_SHL(W20, 14)), 4294967295)) + W19, 4294967295);
        W36 = BIN_AND(BIN_XOR(BIN_SHR(W34, 17), BIN_SHR(W34, 19), BIN_SHR(W34, 10), BIN_AND(BIN_XOR(BIN_SHL(W34, 15), BIN_SHL(W34, 13)), 4294967295)) + W29 + BIN_XOR(BIN_SHR(W21, 7), BIN_SHR(W21, 18), BIN_SHR(W21, 3), BIN_AND(BIN_XOR(BIN_SHL(W21, 25), BIN_SHL(W21, 14)), 4294967295)) + W20, 4294967295);
        W37 = BIN_AND(BIN_XOR(BIN_SHR(W35, 17), BIN_SHR(W35, 19), BIN_SHR(W35, 10), BIN_AND(BIN_XOR(BIN_SHL(W35, 15), BIN_SHL(W35, 13)), 4294967295)) + W30 + BIN_XOR(BIN_SHR(W22, 7), BIN_SHR(W22, 18), BIN_SHR(W22, 3), BIN_AND(BIN_XOR(BIN_SHL(W22, 25), BIN_SHL(W22, 14)), 4294967295)) + W21, 4294967295);
        W38 = BIN_AND(BIN_XOR(BIN_SHR(W36, 17), BIN_SHR(W36, 19), BIN_SHR(W36, 10), BIN_AND(BIN_XOR(BIN_SHL(W36, 15), BIN_SHL(W36, 13)), 4294967295)) + W31 + BIN_XOR(BIN_SHR(W23, 7), BIN_SHR(W23, 18), BIN_SHR(W23, 3), BIN_AND(BIN_XOR(BIN_SHL(W23, 25), BIN_SHL(W23, 14)), 4294967295)) + W22, 4294967295);
        W39 = BIN_AND(BIN_XOR(BIN_SHR(W37, 17), BIN_SHR(W37, 19), BIN_SHR(W37, 10), BIN_AND(BIN_XOR(BIN_SHL(W37, 15), BIN_SHL(W37, 13)), 4294967295)) + W32 + BIN_XOR(BIN_SHR(W24, 7), BIN_SHR(W24, 18), BIN_SHR(W24, 3), BIN_AND(BIN_XOR(BIN_SHL(W24, 25), BIN_SHL(W24, 14)), 4294967295)) + W23, 4294967295);
        W40 = BIN_AND(BIN_XOR(BIN_SHR(W38, 17), BIN_SHR(W38, 19), BIN_SHR(W38, 10), BIN_AND(BIN_XOR(BIN_SHL(W38, 15), BIN_SHL(W38, 13)), 4294967295)) + W33 + BIN_XOR(BIN_SHR(W25, 7), BIN_SHR(W25, 18), BIN_SHR(W25, 3), BIN_AND(BIN_XOR(BIN_SHL(W25, 25), BIN_SHL(W25, 14)), 4294967295)) + W24, 4294967295);
        W41 = BIN_AND(BIN_XOR(BIN_SHR(W39, 17), BIN_SHR(W39, 19), BIN_SHR(W39, 10), BIN_AND(BIN_XOR(BIN_SHL(W39, 15), BIN_SHL(W39, 13)), 4294967295)) + W34 + BIN_XOR(BIN_SHR(W26, 7), BIN_SHR(W26, 18), BIN_SHR(W26, 3), BIN_AND(BIN_XOR(BIN_SHL(W26, 25), BIN_SHL(W26, 14)), 4294967295)) + W25, 4294967295);
        W42 = BIN_AND(BIN_XOR(BIN_SHR(W40, 17), BIN_SHR(W40, 19), BIN_SHR(W40, 10), BIN_AND(BIN_XOR(BIN_SHL(W40, 15), BIN_SHL(W40, 13)), 4294967295)) + W35 + BIN_XOR(BIN_SHR(W27, 7), BIN_SHR(W27, 18), BIN_SHR(W27, 3), BIN_AND(BIN_XOR(BIN_SHL(W27, 25), BIN_SHL(W27, 14)), 4294967295)) + W26, 4294967295);
        W43 = BIN_AND(BIN_XOR(BIN_SHR(W41, 17), BIN_SHR(W41, 19), BIN_SHR(W41, 10), BIN_AND(BIN_XOR(BIN_SHL(W41, 15), BIN_SHL(W41, 13)), 4294967295)) + W36 + BIN_XOR(BIN_SHR(W28, 7), BIN_SHR(W28, 18), BIN_SHR(W28, 3), BIN_AND(BIN_XOR(BIN_SHL(W28, 25), BIN_SHL(W28, 14)), 4294967295)) + W27, 4294967295);
        W44 = BIN_AND(BIN_XOR(BIN_SHR(W42, 17), BIN_SHR(W42, 19), BIN_SHR(W42, 10), BIN_AND(BIN_XOR(BIN_SHL(W42, 15), BIN_SHL(W42, 13)), 4294967295)) + W37 + BIN_XOR(BIN_SHR(W29, 7), BIN_SHR(W29, 18), BIN_SHR(W29, 3), BIN_AND(BIN_XOR(BIN_SHL(W29, 25), BIN_SHL(W29, 14)), 4294967295)) + W28, 4294967295);
        W45 = BIN_AND(BIN_XOR(BIN_SHR(W43, 17), BIN_SHR(W43, 19), BIN_SHR(W43, 10), BIN_AND(BIN_XOR(BIN_SHL(W43, 15), BIN_SHL(W43, 13)), 4294967295)) + W38 + BIN_XOR(BIN_SHR(W30, 7), BIN_SHR(W30, 18), BIN_SHR(W30, 3), BIN_AND(BIN_XOR(BIN_SHL(W30, 25), BIN_SHL(W30, 14)), 4294967295)) + W29, 4294967295);
        W46 = BIN_AND(BIN_XOR(BIN_SHR(W44, 17), BIN_SHR(W44, 19), BIN_SHR(W44, 10), BIN_AND(BIN_XOR(BIN_SHL(W44, 15), BIN_SHL(W44, 13)), 4294967295)) + W39 + BIN_XOR(BIN_SHR(W31, 7), BIN_SHR(W31, 18), BIN_SHR(W31, 3), BIN_AND(BIN_XOR(BIN_SHL(W31, 25), BIN_SHL(W31, 14)), 4294967295)) + W30, 4294967295);
        W47 = BIN_AND(BIN_XOR(BIN_SHR(W45, 17), BIN_SHR(W45, 19), BIN_SHR(W45, 10), BIN_AND(BIN_XOR(BIN_SHL(W45, 15), BIN_SHL(W45, 13)), 4294967295)) + W40 + BIN_XOR(BIN_SHR(W32, 7), BIN_SHR(W32, 18), BIN_SHR(W32, 3), BIN_AND(BIN_XOR(BIN_SHL(W32, 25), BIN_SHL(W32, 14)), 4294967295)) + W31, 4294967295);
        W48 = BIN_AND(BIN_XOR(BIN_SHR(W46, 17), BIN_SHR(W46, 19), BIN_SHR(W46, 10), BIN_AND(BIN_XOR(BIN_SHL(W46, 15), BIN_SHL(W46, 13)), 4294967295)) + W41 + BIN_XOR(BIN_SHR(W33, 7), BIN_SHR(W33, 18), BIN_SHR(W33, 3), BIN_AND(BIN_XOR(BIN_SHL(W33, 25), BIN_SHL(W33, 14)), 4294967295)) + W32, 4294967295);
        W49 = BIN_AND(BIN_XOR(BIN_SHR(W47, 17), BIN_SHR(W47, 19), BIN_SHR(W47, 10), BIN_AND(BIN_XOR(BIN_SHL(W47, 15), BIN_SHL(W47, 13)), 4294967295)) + W42 + BIN_XOR(BIN_SHR(W34, 7), BIN_SHR(W34, 18), BIN_SHR(W34, 3), BIN_AND(BIN_XOR(BIN_SHL(W34, 25), BIN_SHL(W34, 14)), 4294967295)) + W33, 4294967295);
        W50 = BIN_AND(BIN_XOR(BIN_SHR(W48, 17), BIN_SHR(W48, 19), BIN_SHR(W48, 10), BIN_AND(BIN_XOR(BIN_SHL(W48, 15), BIN_SHL(W48, 13)), 4294967295)) + W43 + BIN_XOR(BIN_SHR(W35, 7), BIN_SHR(W35, 18), BIN_SHR(W35, 3), BIN_AND(BIN_XOR(BIN_SHL(W35, 25), BIN_SHL(W35, 14)), 4294967295)) + W34, 4294967295);
        W51 = BIN_AND(BIN_XOR(BIN_SHR(W49, 17), BIN_SHR(W49, 19), BIN_SHR(W49, 10), BIN_AND(BIN_XOR(BIN_SHL(W49, 15), BIN_SHL(W49, 13)), 4294967295)) + W44 + BIN_XOR(BIN_SHR(W36, 7), BIN_SHR(W36, 18), BIN_SHR(W36, 3), BIN_AND(BIN_XOR(BIN_SHL(W36, 25), BIN_SHL(W36, 14)), 4294967295)) + W35, 4294967295);
        W52 = BIN_AND(BIN_XOR(BIN_SHR(W50, 17), BIN_SHR(W50, 19), BIN_SHR(W50, 10), BIN_AND(BIN_XOR(BIN_SHL(W50, 15), BIN_SHL(W50, 13)), 4294967295)) + W45 + BIN_XOR(BIN_SHR(W37, 7), BIN_SHR(W37, 18), BIN_SHR(W37, 3), BIN_AND(BIN_XOR(BIN_SHL(W37, 25), BIN_SHL(W37, 14)), 4294967295)) + W36, 4294967295);
        W53 = BIN_AND(BIN_XOR(BIN_SHR(W51, 17), BIN_SHR(W51, 19), BIN_SHR(W51, 10), BIN_AND(BIN_XOR(BIN_SHL(W51, 15), BIN_SHL(W51, 13)), 4294967295)) + W46 + BIN_XOR(BIN_SHR(W38, 7), BIN_SHR(W38, 18), BIN_SHR(W38, 3), BIN_AND(BIN_XOR(BIN_SHL(W38, 25), BIN_SHL(W38, 14)), 4294967295)) + W37, 4294967295);
        W54 = BIN_AND(BIN_XOR(BIN_SHR(W52, 17), BIN_SHR(W52, 19), BIN_SHR(W52, 10), BIN_AND(BIN_XOR(BIN_SHL(W52, 15), BIN_SHL(W52, 13)), 4294967295)) + W47 + BIN_XOR(BIN_SHR(W39, 7), BIN_SHR(W39, 18), BIN_SHR(W39, 3), BIN_AND(BIN_XOR(BIN_SHL(W39, 25), BIN_SHL(W39, 14)), 4294967295)) + W38, 4294967295);
        W55 = BIN_AND(BIN_XOR(BIN_SHR(W53, 17), BIN_SHR(W53, 19), BIN_SHR(W53, 10), BIN_AND(BIN_XOR(BIN_SHL(W53, 15), BIN_SHL(W53, 13)), 4294967295)) + W48 + BIN_XOR(BIN_SHR(W40, 7), BIN_SHR(W40, 18), BIN_SHR(W40, 3), BIN_AND(BIN_XOR(BIN_SHL(W40, 25), BIN_SHL(W40, 14)), 4294967295)) + W39, 4294967295);
        W56 = BIN_AND(BIN_XOR(BIN_SHR(W54, 17), BIN_SHR(W54, 19), BIN_SHR(W54, 10), BIN_AND(BIN_XOR(BIN_SHL(W54, 15), BIN_SHL(W54, 13)), 4294967295)) + W49 + BIN_XOR(BIN_SHR(W41, 7), BIN_SHR(W41, 18), BIN_SHR(W41, 3), BIN_AND(BIN_XOR(BIN_SHL(W41, 25), BIN_SHL(W41, 14)), 4294967295)) + W40, 4294967295);
        W57 = BIN_AND(BIN_XOR(BIN_SHR(W55, 17), BIN_SHR(W55, 19), BIN_SHR(W55, 10), BIN_AND(BIN_XOR(BIN_SHL(W55, 15), BIN_SHL(W55, 13)), 4294967295)) + W50 + BIN_XOR(BIN_SHR(W42, 7), BIN_SHR(W42, 18), BIN_SHR(W42, 3), BIN_AND(BIN_XOR(BIN_SHL(W42, 25), BIN_SHL(W42, 14)), 4294967295)) + W41, 4294967295);
        W58 = BIN_AND(BIN_XOR(BIN_SHR(W56, 17), BIN_SHR(W56, 19), BIN_SHR(W56, 10), BIN_AND(BIN_XOR(BIN_SHL(W56, 15), BIN_SHL(W56, 13)), 4294967295)) + W51 + BIN_XOR(BIN_SHR(W43, 7), BIN_SHR(W43, 18), BIN_SHR(W43, 3), BIN_AND(BIN_XOR(BIN_SHL(W43, 25), BIN_SHL(W43, 14)), 4294967295)) + W42, 4294967295);
        W59 = BIN_AND(BIN_XOR(BIN_SHR(W57, 17), BIN_SHR(W57, 19), BIN_SHR(W57, 10), BIN_AND(BIN_XOR(BIN_SHL(W57, 15), BIN_SHL(W57, 13)), 4294967295)) + W52 + BIN_XOR(BIN_SHR(W44, 7), BIN_SHR(W44, 18), BIN_SHR(W44, 3), BIN_AND(BIN_XOR(BIN_SHL(W44, 25), BIN_SHL(W44, 14)), 4294967295)) + W43, 4294967295);
        W60 = BIN_AND(BIN_XOR(BIN_SHR(W58, 17), BIN_SHR(W58, 19), BIN_SHR(W58, 10), BIN_AND(BIN_XOR(BIN_SHL(W58, 15), BIN_SHL(W58, 13)), 4294967295)) + W53 + BIN_XOR(BIN_SHR(W45, 7), BIN_SHR(W45, 18), BIN_SHR(W45, 3), BIN_AND(BIN_XOR(BIN_SHL(W45, 25), BIN_SHL(W45, 14)), 4294967295)) + W44, 4294967295);
        W61 = BIN_AND(BIN_XOR(BIN_SHR(W59, 17), BIN_SHR(W59, 19), BIN_SHR(W59, 10), BIN_AND(BIN_XOR(BIN_SHL(W59, 15), BIN_SHL(W59, 13)), 4294967295)) + W54 + BIN_XOR(BIN_SHR(W46, 7), BIN_SHR(W46, 18), BIN_SHR(W46, 3), BIN_AND(BIN_XOR(BIN_SHL(W46, 25), BIN_SHL(W46, 14)), 4294967295)) + W45, 4294967295);
        W62 = BIN_AND(BIN_XOR(BIN_SHR(W60, 17), BIN_SHR(W60, 19), BIN_SHR(W60, 10), BIN_AND(BIN_XOR(BIN_SHL(W60, 15), BIN_SHL(W60, 13)), 4294967295)) + W55 + BIN_XOR(BIN_SHR(W47, 7), BIN_SHR(W47, 18), BIN_SHR(W47, 3), BIN_AND(BIN_XOR(BIN_SHL(W47, 25), BIN_SHL(W47, 14)), 4294967295)) + W46, 4294967295);
        W63 = BIN_AND(BIN_XOR(BIN_SHR(W61, 17), BIN_SHR(W61, 19), BIN_SHR(W61, 10), BIN_AND(BIN_XOR(BIN_SHL(W61, 15), BIN_SHL(W61, 13)), 4294967295)) + W56 + BIN_XOR(BIN_SHR(W48, 7), BIN_SHR(W48, 18), BIN_SHR(W48, 3), BIN_AND(BIN_XOR(BIN_SHL(W48, 25), BIN_SHL(W48, 14)), 4294967295)) + W47, 4294967295);
        A = H0; B = H1; C = H2; D = H3; E = H4; F = H5; G = H6; H = H7;
        T1 = H + BIN_XOR(BIN_SHR(E, 6), BIN_SHR(E, 11), BIN_SHR(E, 25), BIN_AND(BIN_XOR(BIN_SHL(E, 26), BIN_SHL(E, 21), BIN_SHL(E, 7)), 4294967295)) + BIN_XOR(BIN_AND(E, F), BIN_AND(BIN_XOR(E, 4294967295), G)) + 1116352408 + W0;
        T2 = BIN_XOR(BIN_SHR(A, 2), BIN_SHR(A, 13), BIN_SHR(A, 22), BIN_AND(BIN_XOR(BIN_SHL(A, 30), BIN_SHL(A, 19), BIN_SHL(A, 10)), 4294967295)) + BIN_XOR(BIN_AND(A, B), BIN_AND(A, C), BIN_AND(B, C));
        D = BIN_AND(D + T1, 4294967295);
        H = BIN_AND(T1 + T2, 4294967295);
        T1 = G + BIN_XOR(BIN_SHR(D, 6), BIN_SHR(D, 11), BIN_SHR(D, 25), BIN_AND(BIN_XOR(BIN_SHL(D, 26), BIN_SHL(D, 21), BIN_SHL(D, 7)), 4294967295)) + BIN_XOR(BIN_AND(D, E), BIN_AND(BIN_XOR(D, 4294967295), F)) + 1899447441 + W1;
        T2 = BIN_XOR(BIN_SHR(H, 2), BIN_SHR(H, 13), BIN_SHR(H, 22), BIN_AND(BIN_XOR(BIN_SHL(H, 30), BIN_SHL(H, 19), BIN_SHL(H, 10)), 4294967295)) + BIN_XOR(BIN_AND(H, A), BIN_AND(H, B), BIN_AND(A, B));
        C = BIN_AND(C + T1, 4294967295);
        G = BIN_AND(T1 + T2, 4294967295);
        T1 = F + BIN_XOR(BIN_SHR(C, 6), BIN_SHR(C, 11), BIN_SHR(C, 25), BIN_AND(BIN_XOR(BIN_SHL(C, 26), BIN_SHL(C, 21), BIN_SHL(C, 7)), 4294967295)) + BIN_XOR(BIN_AND(C, D), BIN_AND(BIN_XOR(C, 4294967295), E)) + 3049323471 + W2;
        T2 = BIN_XOR(BIN_SHR(G, 2), BIN_SHR(G, 13), BIN_SHR(G, 22), BIN_AND(BIN_XOR(BIN_SHL(G, 30), BIN_SHL(G, 19), BIN_SHL(G, 10)), 4294967295)) + BIN_XOR(BIN_AND(G, H), BIN_AND(G, A), BIN_AND(H, A));
        B = BIN_AND(B + T1, 4294967295);
        F = BIN_AND(T1 + T2, 4294967295);
        T1 = E + BIN_XOR(BIN_SHR(B, 6), BIN_SHR(B, 11), BIN_SHR(B, 25), BIN_AND(BIN_XOR(BIN_SHL(B, 26), BIN_SHL(B, 21), BIN_SHL(B, 7)), 4294967295)) + BIN_XOR(BIN_AND(B, C), BIN_AND(BIN_XOR(B, 4294967295), D)) + 3921009573 + W3;
        T2 = BIN_XOR(BIN_SHR(F, 2), BIN_SHR(F, 13), BIN_SHR(F, 22), BIN_AND(BIN_XOR(BIN_SHL(F, 30), BIN_SHL(F, 19), BIN_SHL(F, 10)), 4294967295)) + BIN_XOR(BIN_AND(F, G), BIN_AND(F, H), BIN_AND(G, H));
        A = BIN_AND(A + T1, 4294967295);
        E = BIN_AND(T1 + T2, 4294967295);
        T1 = D + BIN_XOR(BIN_SHR(A, 6), BIN_SHR(A, 11), BIN_SHR(A, 25), BIN_AND(BIN_XOR(BIN_SHL(A, 26), BIN_SHL(A, 21), BIN_SHL(A, 7)), 4294967295)) + BIN_XOR(BIN_AND(A, B), BIN_AND(BIN_XOR(A, 4294967295), C)) + 961987163 + W4;
        T2 = BIN_XOR(BIN_SHR(E, 2), BIN_SHR(E, 13), BIN_SHR(E, 22), BIN_AND(BIN_XOR(BIN_SHL(E, 30), BIN_SHL(E, 19), BIN_SHL(E, 10)), 4294967295)) + BIN_XOR(BIN_AND(E, F), BIN_AND(E, G), BIN_AND(F, G));
        H = BIN_AND(H + T1, 4294967295);
        D = BIN_AND(T1 + T2, 4294967295);
        T1 = C + BIN_XOR(BIN_SHR(H, 6), BIN_SHR(H, 11), BIN_SHR(H, 25), BIN_AND(BIN_XOR(BIN_SHL(H, 26), BIN_SHL(H, 21), BIN_SHL(H, 7)), 4294967295)) + BIN_XOR(BIN_AND(H, A), BIN_AND(BIN_XOR(H, 4294967295), B)) + 1508970993 + W5;
        T2 = BIN_XOR(BIN_SHR(D, 2), BIN_SHR(D, 13), BIN_SHR(D, 22), BIN_AND(BIN_XOR(BIN_SHL(D, 30), BIN_SHL(D, 19), BIN_SHL(D, 10)), 4294967295)) + BIN_XOR(BIN_AND(D, E), BIN_AND(D, F), BIN_AND(E, F));
        G = BIN_AND(G + T1, 4294967295);
        C = BIN_AND(T1 + T2, 4294967295);
        T1 = B + BIN_XOR(BIN_SHR(G, 6), BIN_SHR(G, 11), BIN_SHR(G, 25), BIN_AND(BIN_XOR(BIN_SHL(G, 26), BIN_SHL(G, 21), BIN_SHL(G, 7)), 4294967295)) + BIN_XOR(BIN_AND(G, H), BIN_AND(BIN_XOR(G, 4294967295), A)) + 2453635748 + W6;
        T2 = BIN_XOR(BIN_SHR(C, 2), BIN_SHR(C, 13), BIN_SHR(C, 22), BIN_AND(BIN_XOR(BIN_SHL(C, 30), BIN_SHL(C, 19), BIN_SHL(C, 10)), 4294967295)) + BIN_XOR(BIN_AND(C, D), BIN_AND(C, E), BIN_AND(D, E));
        F = BIN_AND(F + T1, 4294967295);
        B = BIN_AND(T1 + T2, 4294967295);
        T1 = A + BIN_XOR(BIN_SHR(F, 6), BIN_SHR(F, 11), BIN_SHR(F, 25), BIN_AND(BIN_XOR(BIN_SHL(F, 26), BIN_SHL(F, 21), BIN_SHL(F, 7)), 4294967295)) + BIN_XOR(BIN_AND(F, G), BIN_AND(BIN_XOR(F, 4294967295), H)) + 2870763221 + W7;
        T2 = BIN_XOR(BIN_SHR(B, 2), BIN_SHR(B, 13), BIN_SHR(B, 22), BIN_AND(BIN_XOR(BIN_SHL(B, 30), BIN_SHL(B, 19), BIN_SHL(B, 10)), 4294967295)) + BIN_XOR(BIN_AND(B, C), BIN_AND(B, D), BIN_AND(C, D));
        E = BIN_AND(E + T1, 4294967295);
        A = BIN_AND(T1 + T2, 4294967295);
        T1 = H + BIN_XOR(BIN_SHR(E, 6), BIN_SHR(E, 11), BIN_SHR(E, 25), BIN_AND(BIN_XOR(BIN_SHL(E, 26), BIN_SHL(E, 21), BIN_SHL(E, 7)), 4294967295)) + BIN_XOR(BIN_AND(E, F), BIN_AND(BIN_XOR(E, 4294967295), G)) + 3624381080 + W8;
        T2 = BIN_XOR(BIN_SHR(A, 2), BIN_SHR(A, 13), BIN_SHR(A, 22), BIN_AND(BIN_XOR(BIN_SHL(A, 30), BIN_SHL(A, 19), BIN_SHL(A, 10)), 4294967295)) + BIN_XOR(BIN_AND(A, B), BIN_AND(A, C), BIN_AND(B, C));
        D = BIN_AND(D + T1, 4294967295);
        H = BIN_AND(T1 + T2, 4294967295);
        T1 = G + BIN_XOR(BIN_SHR(D, 6), BIN_SHR(D, 11), BIN_SHR(D, 25), BIN_AND(BIN_XOR(BIN_SHL(D, 26), BIN_SHL(D, 21), BIN_SHL(D, 7)), 4294967295)) + BIN_XOR(BIN_AND(D, E), BIN_AND(BIN_XOR(D, 4294967295), F)) + 310598401 + W9;
        T2 = BIN_XOR(BIN_SHR(H, 2), BIN_SHR(H, 13), BIN_SHR(H, 22), BIN_AND(BIN_XOR(BIN_SHL(H, 30), BIN_SHL(H, 19), BIN_SHL(H, 10)), 4294967295)) + BIN_XOR(BIN_AND(H, A), BIN_AND(H, B), BIN_AND(A, B));
        C = BIN_AND(C + T1, 4294967295);
        G = BIN_AND(T1 + T2, 4294967295);
        T1 = F + BIN_XOR(BIN_SHR(C, 6), BIN_SHR(C, 11), BIN_SHR(C, 25), BIN_AND(BIN_XOR(BIN_SHL(C, 26), BIN_SHL(C, 21), BIN_SHL(C, 7)), 4294967295)) + BIN_XOR(BIN_AND(C, D), BIN_AND(BIN_XOR(C, 4294967295), E)) + 607225278 + W10;
        T2 = BIN_XOR(BIN_SHR(G, 2), BIN_SHR(G, 13), BIN_SHR(G, 22), BIN_AND(BIN_XOR(BIN_SHL(G, 30), BIN_SHL(G, 19), BIN_SHL(G, 10)), 4294967295)) + BIN_XOR(BIN_AND(G, H), BIN_AND(G, A), BIN_AND(H, A));
        B = BIN_AND(B + T1, 4294967295);
        F = BIN_AND(T1 + T2, 4294967295);
        T1 = E + BIN_XOR(BIN_SHR(B, 6), BIN_SHR(B, 11), BIN_SHR(B, 25), BIN_AND(BIN_XOR(BIN_SHL(B, 26), BIN_SHL(B, 21), BIN_SHL(B, 7)), 4294967295)) + BIN_XOR(BIN_AND(B, C), BIN_AND(BIN_XOR(B, 4294967295), D)) + 1426881987 + W11;
        T2 = BIN_XOR(BIN_SHR(F, 2), BIN_SHR(F, 13), BIN_SHR(F, 22), BIN_AND(BIN_XOR(BIN_SHL(F, 30), BIN_SHL(F, 19), BIN_SHL(F, 10)), 4294967295)) + BIN_XOR(BIN_AND(F, G), BIN_AND(F, H), BIN_AND(G, H));
        A = BIN_AND(A + T1, 4294967295);
        E = BIN_AND(T1 + T2, 4294967295);
        T1 = D + BIN_XOR(BIN_SHR(A, 6), BIN_SHR(A, 11), BIN_SHR(A, 25), BIN_AND(BIN_XOR(BIN_SHL(A, 26), BIN_SHL(A, 21), BIN_SHL(A, 7)), 4294967295)) + BIN_XOR(BIN_AND(A, B), BIN_AND(BIN_XOR(A, 4294967295), C)) + 1925078388 + W12;
        T2 = BIN_XOR(BIN_SHR(E, 2), BIN_SHR(E, 13), BIN_SHR(E, 22), BIN_AND(BIN_XOR(BIN_SHL(E, 30), BIN_SHL(E, 19), BIN_SHL(E, 10)), 4294967295)) + BIN_XOR(BIN_AND(E, F), BIN_AND(E, G), BIN_AND(F, G));
        H = BIN_AND(H + T1, 4294967295);
        D = BIN_AND(T1 + T2, 4294967295);
        T1 = C + BIN_XOR(BIN_SHR(H, 6), BIN_SHR(H, 11), BIN_SHR(H, 25), BIN_AND(BIN_XOR(BIN_SHL(H, 26), BIN_SHL(H, 21), BIN_SHL(H, 7)), 4294967295)) + BIN_XOR(BIN_AND(H, A), BIN_AND(BIN_XOR(H, 4294967295), B)) + 2162078206 + W13;
        T2 = BIN_XOR(BIN_SHR(D, 2), BIN_SHR(D, 13), BIN_SHR(D, 22), BIN_AND(BIN_XOR(BIN_SHL(D, 30), BIN_SHL(D, 19), BIN_SHL(D, 10)), 4294967295)) + BIN_XOR(BIN_AND(D, E), BIN_AND(D, F), BIN_AND(E, F));
        G = BIN_AND(G + T1, 4294967295);
        C = BIN_AND(T1 + T2, 4294967295);
        T1 = B + BIN_XOR(BIN_SHR(G, 6), BIN_SHR(G, 11), BIN_SHR(G, 25), BIN_AND(BIN_XOR(BIN_SHL(G, 26), BIN_SHL(G, 21), BIN_SHL(G, 7)), 4294967295)) + BIN_XOR(BIN_AND(G, H), BIN_AND(BIN_XOR(G, 4294967295), A)) + 2614888103 + W14;
        T2 = BIN_XOR(BIN_SHR(C, 2), BIN_SHR(C, 13), BIN_SHR(C, 22), BIN_AND(BIN_XOR(BIN_SHL(C, 30), BIN_SHL(C, 19), BIN_SHL(C, 10)), 4294967295)) + BIN_XOR(BIN_AND(C, D), BIN_AND(C, E), BIN_AND(D, E));
        F = BIN_AND(F + T1, 4294967295);
        B = BIN_AND(T1 + T2, 4294967295);
        T1 = A + BIN_XOR(BIN_SHR(F, 6), BIN_SHR(F, 11), BIN_SHR(F, 25), BIN_AND(BIN_XOR(BIN_SHL(F, 26), BIN_SHL(F, 21), BIN_SHL(F, 7)), 4294967295)) + BIN_XOR(BIN_AND(F, G), BIN_AND(BIN_XOR(F, 4294967295), H)) + 3248222580 + W15;
        T2 = BIN_XOR(BIN_SHR(B, 2), BIN_SHR(B, 13), BIN_SHR(B, 22), BIN_AND(BIN_XOR(BIN_SHL(B, 30), BIN_SHL(B, 19), BIN_SHL(B, 10)), 4294967295)) + BIN_XOR(BIN_AND(B, C), BIN_AND(B, D), BIN_AND(C, D));
        E = BIN_AND(E + T1, 4294967295);
        A = BIN_AND(T1 + T2, 4294967295);
        T1 = H + BIN_XOR(BIN_SHR(E, 6), BIN_SHR(E, 11), BIN_SHR(E, 25), BIN_AND(BIN_XOR(BIN_SHL(E, 26), BIN_SHL(E, 21), BIN_SHL(E, 7)), 4294967295)) + BIN_XOR(BIN_AND(E, F), BIN_AND(BIN_XOR(E, 4294967295), G)) + 3835390401 + W16;
        T2 = BIN_XOR(BIN_SHR(A, 2), BIN_SHR(A, 13), BIN_SHR(A, 22), BIN_AND(BIN_XOR(BIN_SHL(A, 30), BIN_SHL(A, 19), BIN_SHL(A, 10)), 4294967295)) + BIN_XOR(BIN_AND(A, B), BIN_AND(A, C), BIN_AND(B, C));
        D = BIN_AND(D + T1, 4294967295);
        H = BIN_AND(T1 + T2, 4294967295);
        T1 = G + BIN_XOR(BIN_SHR(D, 6), BIN_SHR(D, 11), BIN_SHR(D, 25), BIN_AND(BIN_XOR(BIN_SHL(D, 26), BIN_SHL(D, 21), BIN_SHL(D, 7)), 4294967295)) + BIN_XOR(BIN_AND(D, E), BIN_AND(BIN_XOR(D, 4294967295), F)) + 4022224774 + W17;
        T2 = BIN_XOR(BIN_SHR(H, 2), BIN_SHR(H, 13), BIN_SHR(H, 22), BIN_AND(BIN_XOR(BIN_SHL(H, 30), BIN_SHL(H, 19), BIN_SHL(H, 10)), 4294967295)) + BIN_XOR(BIN_AND(H, A), BIN_AND(H, B), BIN_AND(A, B));
        C = BIN_AND(C + T1, 4294967295);
        G = BIN_AND(T1 + T2, 4294967295);
        T1 = F + BIN_XOR(BIN_SHR(C, 6), BIN_SHR(C, 11), BIN_SHR(C, 25), BIN_AND(BIN_XOR(BIN_SHL(C, 26), BIN_SHL(C, 21), BIN_SHL(C, 7)), 4294967295)) + BIN_XOR(BIN_AND(C, D), BIN_AND(BIN_XOR(C, 4294967295), E)) + 264347078 + W18;
        T2 = BIN_XOR(BIN_SHR(G, 2), BIN_SHR(G, 13), BIN_SHR(G, 22), BIN_AND(BIN_XOR(BIN_SHL(G, 30), BIN_SHL(G, 19), BIN_SHL(G, 10)), 4294967295)) + BIN_XOR(BIN_AND(G, H), BIN_AND(G, A), BIN_AND(H, A));
        B = BIN_AND(B + T1, 4294967295);
        F = BIN_AND(T1 + T2, 4294967295);
        T1 = E + BIN_XOR(BIN_SHR(B, 6), BIN_SHR(B, 11), BIN_SHR(B, 25), BIN_AND(BIN_XOR(BIN_SHL(B, 26), BIN_SHL(B, 21), BIN_SHL(B, 7)), 4294967295)) + BIN_XOR(BIN_AND(B, C), BIN_AND(BIN_XOR(B, 4294967295), D)) + 604807628 + W19;
        T2 = BIN_XOR(BIN_SHR(F, 2), BIN_SHR(F, 13), BIN_SHR(F, 22), BIN_AND(BIN_XOR(BIN_SHL(F, 30), BIN_SHL(F, 19), BIN_SHL(F, 10)), 4294967295)) + BIN_XOR(BIN_AND(F, G), BIN_AND(F, H), BIN_AND(G, H));
        A = BIN_AND(A + T1, 4294967295);
        E = BIN_AND(T1 + T2, 4294967295);
        T1 = D + BIN_XOR(BIN_SHR(A, 6), BIN_SHR(A, 11), BIN_SHR(A, 25), BIN_AND(BIN_XOR(BIN_SHL(A, 26), BIN_SHL(A, 21), BIN_SHL(A, 7)), 4294967295)) + BIN_XOR(BIN_AND(A, B), BIN_AND(BIN_XOR(A, 4294967295), C)) + 770255983 + W20;
        T2 = BIN_XOR(BIN_SHR(E, 2), BIN_SHR(E, 13), BIN_SHR(E, 22), BIN_AND(BIN_XOR(BIN_SHL(E, 30), BIN_SHL(E, 19), BIN_SHL(E, 10)), 4294967295)) + BIN_XOR(BIN_AND(E, F), BIN_AND(E, G), BIN_AND(F, G));
        H = BIN_AND(H + T1, 4294967295);
        D = BIN_AND(T1 + T2, 4294967295);
        T1 = C + BIN_XOR(BIN_SHR(H, 6), BIN_SHR(H, 11), BIN_SHR(H, 25), BIN_AND(BIN_XOR(BIN_SHL(H, 26), BIN_SHL(H, 21), BIN_SHL(H, 7)), 4294967295)) + BIN_XOR(BIN_AND(H, A), BIN_AND(BIN_XOR(H, 4294967295), B)) + 1249150122 + W21;
        T2 = BIN_XOR(BIN_SHR(D, 2), BIN_SHR(D, 13), BIN_SHR(D, 22), BIN_AND(BIN_XOR(BIN_SHL(D, 30), BIN_SHL(D, 19), BIN_SHL(D, 10)), 4294967295)) + BIN_XOR(BIN_AND(D, E), BIN_AND(D, F), BIN_AND(E, F));
        G = BIN_AND(G + T1, 4294967295);
        C = BIN_AND(T1 + T2, 4294967295);
        T1 = B + BIN_XOR(BIN_SHR(G, 6), BIN_SHR(G, 11), BIN_SHR(G, 25), BIN_AND(BIN_XOR(BIN_SHL(G, 26), BIN_SHL(G, 21), BIN_SHL(G, 7)), 4294967295)) + BIN_XOR(BIN_AND(G, H), BIN_AND(BIN_XOR(G, 4294967295), A)) + 1555081692 + W22;
        T2 = BIN_XOR(BIN_SHR(C, 2), BIN_SHR(C, 13), BIN_SHR(C, 22), BIN_AND(BIN_XOR(BIN_SHL(C, 30), BIN_SHL(C, 19), BIN_SHL(C, 10)), 4294967295)) + BIN_XOR(BIN_AND(C, D), BIN_AND(C, E), BIN_AND(D, E));
        F = BIN_AND(F + T1, 4294967295);
        B = BIN_AND(T1 + T2, 4294967295);
        T1 = A + BIN_XOR(BIN_SHR(F, 6), BIN_SHR(F, 11), BIN_SHR(F, 25), BIN_AND(BIN_XOR(BIN_SHL(F, 26), BIN_SHL(F, 21), BIN_SHL(F, 7)), 4294967295)) + BIN_XOR(BIN_AND(F, G), BIN_AND(BIN_XOR(F, 4294967295), H)) + 1996064986 + W23;
        T2 = BIN_XOR(BIN_SHR(B, 2), BIN_SHR(B, 13), BIN_SHR(B, 22), BIN_AND(BIN_XOR(BIN_SHL(B, 30), BIN_SHL(B, 19), BIN_SHL(B, 10)), 4294967295)) + BIN_XOR(BIN_AND(B, C), BIN_AND(B, D), BIN_AND(C, D));
        E = BIN_AND(E + T1, 4294967295);
        A = BIN_AND(T1 + T2, 4294967295);
        T1 = H + BIN_XOR(BIN_SHR(E, 6), BIN_SHR(E, 11), BIN_SHR(E, 25), BIN_AND(BIN_XOR(BIN_SHL(E, 26), BIN_SHL(E, 21), BIN_SHL(E, 7)), 4294967295)) + BIN_XOR(BIN_AND(E, F), BIN_AND(BIN_XOR(E, 4294967295), G)) + 2554220882 + W24;
        T2 = BIN_XOR(BIN_SHR(A, 2), BIN_SHR(A, 13), BIN_SHR(A, 22), BIN_AND(BIN_XOR(BIN_SHL(A, 30), BIN_SHL(A, 19), BIN_SHL(A, 10)), 4294967295)) + BIN_XOR(BIN_AND(A, B), BIN_AND(A, C), BIN_AND(B, C));
        D = BIN_AND(D + T1, 4294967295);
        H = BIN_AND(T1 + T2, 4294967295);
        T1 = G + BIN_XOR(BIN_SHR(D, 6), BIN_SHR(D, 11), BIN_SHR(D, 25), BIN_AND(BIN_XOR(BIN_SHL(D, 26), BIN_SHL(D, 21), BIN_SHL(D, 7)), 4294967295)) + BIN_XOR(BIN_AND(D, E), BIN_AND(BIN_XOR(D, 4294967295), F)) + 2821834349 + W25;
        T2 = BIN_XOR(BIN_SHR(H, 2), BIN_SHR(H, 13), BIN_SHR(H, 22), BIN_AND(BIN_XOR(BIN_SHL(H, 30), BIN_SHL(H, 19), BIN_SHL(H, 10)), 4294967295)) + BIN_XOR(BIN_AND(H, A), BIN_AND(H, B), BIN_AND(A, B));
        C = BIN_AND(C + T1, 4294967295);
        G = BIN_AND(T1 + T2, 4294967295);
        T1 = F + BIN_XOR(BIN_SHR(C, 6), BIN_SHR(C, 11), BIN_SHR(C, 25), BIN_AND(BIN_XOR(BIN_SHL(C, 26), BIN_SHL(C, 21), BIN_SHL(C, 7)), 4294967295)) + BIN_XOR(BIN_AND(C, D), BIN_AND(BIN_XOR(C, 4294967295), E)) + 2952996808 + W26;
        T2 = BIN_XOR(BIN_SHR(G, 2), BIN_SHR(G, 13), BIN_SHR(G, 22), BIN_AND(BIN_XOR(BIN_SHL(G, 30), BIN_SHL(G, 19), BIN_SHL(G, 10)), 4294967295)) + BIN_XOR(BIN_AND(G, H), BIN_AND(G, A), BIN_AND(H, A));
        B = BIN_AND(B + T1, 4294967295);
        F = BIN_AND(T1 + T2, 4294967295);
        T1 = E + BIN_XOR(BIN_SHR(B, 6), BIN_SHR(B, 11), BIN_SHR(B, 25), BIN_AND(BIN_XOR(BIN_SHL(B, 26), BIN_SHL(B, 21), BIN_SHL(B, 7)), 4294967295)) + BIN_XOR(BIN_AND(B, C), BIN_AND(BIN_XOR(B, 4294967295), D)) + 3210313671 + W27;
        T2 = BIN_XOR(BIN_SHR(F, 2), BIN_SHR(F, 13), BIN_SHR(F, 22), BIN_AND(BIN_XOR(BIN_SHL(F, 30), BIN_SHL(F, 19), BIN_SHL(F, 10)), 4294967295)) + BIN_XOR(BIN_AND(F, G), BIN_AND(F, H), BIN_AND(G, H));
        A = BIN_AND(A + T1, 4294967295);
        E = BIN_AND(T1 + T2, 4294967295);
        T1 = D + BIN_XOR(BIN_SHR(A, 6), BIN_SHR(A, 11), BIN_SHR(A, 25), BIN_AND(BIN_XOR(BIN_SHL(A, 26), BIN_SHL(A, 21), BIN_SHL(A, 7)), 4294967295)) + BIN_XOR(BIN_AND(A, B), BIN_AND(BIN_XOR(A, 4294967295), C)) + 3336571891 + W28;
        T2 = BIN_XOR(BIN_SHR(E, 2), BIN_SHR(E, 13), BIN_SHR(E, 22), BIN_AND(BIN_XOR(BIN_SHL(E, 30), BIN_SHL(E, 19), BIN_SHL(E, 10)), 4294967295)) + BIN_XOR(BIN_AND(E, F), BIN_AND(E, G), BIN_AND(F, G));
        H = BIN_AND(H + T1, 4294967295);
        D = BIN_AND(T1 + T2, 4294967295);
        T1 = C + BIN_XOR(BIN_SHR(H, 6), BIN_SHR(H, 11), BIN_SHR(H, 25), BIN_AND(BIN_XOR(BIN_SHL(H, 26), BIN_SHL(H, 21), BIN_SHL(H, 7)), 4294967295)) + BIN_XOR(BIN_AND(H, A), BIN_AND(BIN_XOR(H, 4294967295), B)) + 3584528711 + W29;
        T2 = BIN_XOR(BIN_SHR(D, 2), BIN_SHR(D, 13), BIN_SHR(D, 22), BIN_AND(BIN_XOR(BIN_SHL(D, 30), BIN_SHL(D, 19), BIN_SHL(D, 10)), 4294967295)) + BIN_XOR(BIN_AND(D, E), BIN_AND(D, F), BIN_AND(E, F));
        G = BIN_AND(G + T1, 4294967295);
        C = BIN_AND(T1 + T2, 4294967295);
        T1 = B + BIN_XOR(BIN_SHR(G, 6), BIN_SHR(G, 11), BIN_SHR(G, 25), BIN_AND(BIN_XOR(BIN_SHL(G, 26), BIN_SHL(G, 21), BIN_SHL(G, 7)), 4294967295)) + BIN_XOR(BIN_AND(G, H), BIN_AND(BIN_XOR(G, 4294967295), A)) + 113926993 + W30;
        T2 = BIN_XOR(BIN_SHR(C, 2), BIN_SHR(C, 13), BIN_SHR(C, 22), BIN_AND(BIN_XOR(BIN_SHL(C, 30), BIN_SHL(C, 19), BIN_SHL(C, 10)), 4294967295)) + BIN_XOR(BIN_AND(C, D), BIN_AND(C, E), BIN_AND(D, E));
        F = BIN_AND(F + T1, 4294967295);
        B = BIN_AND(T1 + T2, 4294967295);
        T1 = A + BIN_XOR(BIN_SHR(F, 6), BIN_SHR(F, 11), BIN_SHR(F, 25), BIN_AND(BIN_XOR(BIN_SHL(F, 26), BIN_SHL(F, 21), BIN_SHL(F, 7)), 4294967295)) + BIN_XOR(BIN_AND(F, G), BIN_AND(BIN_XOR(F, 4294967295), H)) + 338241895 + W31;
        T2 = BIN_XOR(BIN_SHR(B, 2), BIN_SHR(B, 13), BIN_SHR(B, 22), BIN_AND(BIN_XOR(BIN_SHL(B, 30), BIN_SHL(B, 19), BIN_SHL(B, 10)), 4294967295)) + BIN_XOR(BIN_AND(B, C), BIN_AND(B, D), BIN_AND(C, D));
        E = BIN_AND(E + T1, 4294967295);
        A = BIN_AND(T1 + T2, 4294967295);
        T1 = H + BIN_XOR(BIN_SHR(E, 6), BIN_SHR(E, 11), BIN_SHR(E, 25), BIN_AND(BIN_XOR(BIN_SHL(E, 26), BIN_SHL(E, 21), BIN_SHL(E, 7)), 4294967295)) + BIN_XOR(BIN_AND(E, F), BIN_AND(BIN_XOR(E, 4294967295), G)) + 666307205 + W32;
        T2 = BIN_XOR(BIN_SHR(A, 2), BIN_SHR(A, 13), BIN_SHR(A, 22), BIN_AND(BIN_XOR(BIN_SHL(A, 30), BIN_SHL(A, 19), BIN_SHL(A, 10)), 4294967295)) + BIN_XOR(BIN_AND(A, B), BIN_AND(A, C), BIN_AND(B, C));
        D = BIN_AND(D + T1, 4294967295);
        H = BIN_AND(T1 + T2, 4294967295);
        T1 = G + BIN_XOR(BIN_SHR(D, 6), BIN_SHR(D, 11), BIN_SHR(D, 25), BIN_AND(BIN_XOR(BIN_SHL(D, 26), BIN_SHL(D, 21), BIN_SHL(D, 7)), 4294967295)) + BIN_XOR(BIN_AND(D, E), BIN_AND(BIN_XOR(D, 4294967295), F)) + 773529912 + W33;
        T2 = BIN_XOR(BIN_SHR(H, 2), BIN_SHR(H, 13), BIN_SHR(H, 22), BIN_AND(BIN_XOR(BIN_SHL(H, 30), BIN_SHL(H, 19), BIN_SHL(H, 10)), 4294967295)) + BIN_XOR(BIN_AND(H, A), BIN_AND(H, B), BIN_AND(A, B));
        C = BIN_AND(C + T1, 4294967295);
        G = BIN_AND(T1 + T2, 4294967295);
        T1 = F + BIN_XOR(BIN_SHR(C, 6), BIN_SHR(C, 11), BIN_SHR(C, 25), BIN_AND(BIN_XOR(BIN_SHL(C, 26), BIN_SHL(C, 21), BIN_SHL(C, 7)), 4294967295)) + BIN_XOR(BIN_AND(C, D), BIN_AND(BIN_XOR(C, 4294967295), E)) + 1294757372 + W34;
        T2 = BIN_XOR(BIN_SHR(G, 2), BIN_SHR(G, 13), BIN_SHR(G, 22), BIN_AND(BIN_XOR(BIN_SHL(G, 30), BIN_SHL(G, 19), BIN_SHL(G, 10)), 4294967295)) + BIN_XOR(BIN_AND(G, H), BIN_AND(G, A), BIN_AND(H, A));
        B = BIN_AND(B + T1, 4294967295);
        F = BIN_AND(T1 + T2, 4294967295);
        T1 = E + BIN_XOR(BIN_SHR(B, 6), BIN_SHR(B, 11), BIN_SHR(B, 25), BIN_AND(BIN_XOR(BIN_SHL(B, 26), BIN_SHL(B, 21), BIN_SHL(B, 7)), 4294967295)) + BIN_XOR(BIN_AND(B, C), BIN_AND(BIN_XOR(B, 4294967295), D)) + 1396182291 + W35;
        T2 = BIN_XOR(BIN_SHR(F, 2), BIN_SHR(F, 13), BIN_SHR(F, 22), BIN_AND(BIN_XOR(BIN_SHL(F, 30), BIN_SHL(F, 19), BIN_SHL(F, 10)), 4294967295)) + BIN_XOR(BIN_AND(F, G), BIN_AND(F, H), BIN_AND(G, H));
        A = BIN_AND(A + T1, 4294967295);
        E = BIN_AND(T1 + T2, 4294967295);
        T1 = D + BIN_XOR(BIN_SHR(A, 6), BIN_SHR(A, 11), BIN_SHR(A, 25), BIN_AND(BIN_XOR(BIN_SHL(A, 26), BIN_SHL(A, 21), BIN_SHL(A, 7)), 4294967295)) + BIN_XOR(BIN_AND(A, B), BIN_AND(BIN_XOR(A, 4294967295), C)) + 1695183700 + W36;
        T2 = BIN_XOR(BIN_SHR(E, 2), BIN_SHR(E, 13), BIN_SHR(E, 22), BIN_AND(BIN_XOR(BIN_SHL(E, 30), BIN_SHL(E, 19), BIN_SHL(E, 10)), 4294967295)) + BIN_XOR(BIN_AND(E, F), BIN_AND(E, G), BIN_AND(F, G));
        H = BIN_AND(H + T1, 4294967295);
        D = BIN_AND(T1 + T2, 4294967295);
        T1 = C + BIN_XOR(BIN_SHR(H, 6), BIN_SHR(H, 11), BIN_SHR(H, 25), BIN_AND(BIN_XOR(BIN_SHL(H, 26), BIN_SHL(H, 21), BIN_SHL(H, 7)), 4294967295)) + BIN_XOR(BIN_AND(H, A), BIN_AND(BIN_XOR(H, 4294967295), B)) + 1986661051 + W37;
        T2 = BIN_XOR(BIN_SHR(D, 2), BIN_SHR(D, 13), BIN_SHR(D, 22), BIN_AND(BIN_XOR(BIN_SHL(D, 30), BIN_SHL(D, 19), BIN_SHL(D, 10)), 4294967295)) + BIN_XOR(BIN_AND(D, E), BIN_AND(D, F), BIN_AND(E, F));
        G = BIN_AND(G + T1, 4294967295);
        C = BIN_AND(T1 + T2, 4294967295);
        T1 = B + BIN_XOR(BIN_SHR(G, 6), BIN_SHR(G, 11), BIN_SHR(G, 25), BIN_AND(BIN_XOR(BIN_SHL(G, 26), BIN_SHL(G, 21), BIN_SHL(G, 7)), 4294967295)) + BIN_XOR(BIN_AND(G, H), BIN_AND(BIN_XOR(G, 4294967295), A)) + 2177026350 + W38;
        T2 = BIN_XOR(BIN_SHR(C, 2), BIN_SHR(C, 13), BIN_SHR(C, 22), BIN_AND(BIN_XOR(BIN_SHL(C, 30), BIN_SHL(C, 19), BIN_SHL(C, 10)), 4294967295)) + BIN_XOR(BIN_AND(C, D), BIN_AND(C, E), BIN_AND(D, E));
        F = BIN_AND(F + T1, 4294967295);
        B = BIN_AND(T1 + T2, 4294967295);
        T1 = A + BIN_XOR(BIN_SHR(F, 6), BIN_SHR(F, 11), BIN_SHR(F, 25), BIN_AND(BIN_XOR(BIN_SHL(F, 26), BIN_SHL(F, 21), BIN_SHL(F, 7)), 4294967295)) + BIN_XOR(BIN_AND(F, G), BIN_AND(BIN_XOR(F, 4294967295), H)) + 2456956037 + W39;
        T2 = BIN_XOR(BIN_SHR(B, 2), BIN_SHR(B, 13), BIN_SHR(B, 22), BIN_AND(BIN_XOR(BIN_SHL(B, 30), BIN_SHL(B, 19), BIN_SHL(B, 10)), 4294967295)) + BIN_XOR(BIN_AND(B, C), BIN_AND(B, D), BIN_AND(C, D));
        E = BIN_AND(E + T1, 4294967295);
        A = BIN_AND(T1 + T2, 4294967295);
        T1 = H + BIN_XOR(BIN_SHR(E, 6), BIN_SHR(E, 11), BIN_SHR(E, 25), BIN_AND(BIN_XOR(BIN_SHL(E, 26), BIN_SHL(E, 21), BIN_SHL(E, 7)), 4294967295)) + BIN_XOR(BIN_AND(E, F), BIN_AND(BIN_XOR(E, 4294967295), G)) + 2730485921 + W40;
        T2 = BIN_XOR(BIN_SHR(A, 2), BIN_SHR(A, 13), BIN_SHR(A, 22), BIN_AND(BIN_XOR(BIN_SHL(A, 30), BIN_SHL(A, 19), BIN_SHL(A, 10)), 4294967295)) + BIN_XOR(BIN_AND(A, B), BIN_AND(A, C), BIN_AND(B, C));
        D = BIN_AND(D + T1, 4294967295);
        H = BIN_AND(T1 + T2, 4294967295);
        T1 = G + BIN_XOR(BIN_SHR(D, 6), BIN_SHR(D, 11), BIN_SHR(D, 25), BIN_AND(BIN_XOR(BIN_SHL(D, 26), BIN_SHL(D, 21), BIN_SHL(D, 7)), 4294967295)) + BIN_XOR(BIN_AND(D, E), BIN_AND(BIN_XOR(D, 4294967295), F)) + 2820302411 + W41;
        T2 = BIN_XOR(BIN_SHR(H, 2), BIN_SHR(H, 13), BIN_SHR(H, 22), BIN_AND(BIN_XOR(BIN_SHL(H, 30), BIN_SHL(H, 19), BIN_SHL(H, 10)), 4294967295)) + BIN_XOR(BIN_AND(H, A), BIN_AND(H, B), BIN_AND(A, B));
        C = BIN_AND(C + T1, 4294967295);
        G = BIN_AND(T1 + T2, 4294967295);
        T1 = F + BIN_XOR(BIN_SHR(C, 6), BIN_SHR(C, 11), BIN_SHR(C, 25), BIN_AND(BIN_XOR(BIN_SHL(C, 26), BIN_SHL(C, 21), BIN_SHL(C, 7)), 4294967295)) + BIN_XOR(BIN_AND(C, D), BIN_AND(BIN_XOR(C, 4294967295), E)) + 3259730800 + W42;
        T2 = BIN_XOR(BIN_SHR(G, 2), BIN_SHR(G, 13), BIN_SHR(G, 22), BIN_AND(BIN_XOR(BIN_SHL(G, 30), BIN_SHL(G, 19), BIN_SHL(G, 10)), 4294967295)) + BIN_XOR(BIN_AND(G, H), BIN_AND(G, A), BIN_AND(H, A));
        B = BIN_AND(B + T1, 4294967295);
        F = BIN_AND(T1 + T2, 4294967295);
        T1 = E + BIN_XOR(BIN_SHR(B, 6), BIN_SHR(B, 11), BIN_SHR(B, 25), BIN_AND(BIN_XOR(BIN_SHL(B, 26), BIN_SHL(B, 21), BIN_SHL(B, 7)), 4294967295)) + BIN_XOR(BIN_AND(B, C), BIN_AND(BIN_XOR(B, 4294967295), D)) + 3345764771 + W43;
        T2 = BIN_XOR(BIN_SHR(F, 2), BIN_SHR(F, 13), BIN_SHR(F, 22), BIN_AND(BIN_XOR(BIN_SHL(F, 30), BIN_SHL(F, 19), BIN_SHL(F, 10)), 4294967295)) + BIN_XOR(BIN_AND(F, G), BIN_AND(F, H), BIN_AND(G, H));
        A = BIN_AND(A + T1, 4294967295);
        E = BIN_AND(T1 + T2, 4294967295);
        T1 = D + BIN_XOR(BIN_SHR(A, 6), BIN_SHR(A, 11), BIN_SHR(A, 25), BIN_AND(BIN_XOR(BIN_SHL(A, 26), BIN_SHL(A, 21), BIN_SHL(A, 7)), 4294967295)) + BIN_XOR(BIN_AND(A, B), BIN_AND(BIN_XOR(A, 4294967295), C)) + 3516065817 + W44;
        T2 = BIN_XOR(BIN_SHR(E, 2), BIN_SHR(E, 13), BIN_SHR(E, 22), BIN_AND(BIN_XOR(BIN_SHL(E, 30), BIN_SHL(E, 19), BIN_SHL(E, 10)), 4294967295)) + BIN_XOR(BIN_AND(E, F), BIN_AND(E, G), BIN_AND(F, G));
        H = BIN_AND(H + T1, 4294967295);
        D = BIN_AND(T1 + T2, 4294967295);
        T1 = C + BIN_XOR(BIN_SHR(H, 6), BIN_SHR(H, 11), BIN_SHR(H, 25), BIN_AND(BIN_XOR(BIN_SHL(H, 26), BIN_SHL(H, 21), BIN_SHL(H, 7)), 4294967295)) + BIN_XOR(BIN_AND(H, A), BIN_AND(BIN_XOR(H, 4294967295), B)) + 3600352804 + W45;
        T2 = BIN_XOR(BIN_SHR(D, 2), BIN_SHR(D, 13), BIN_SHR(D, 22), BIN_AND(BIN_XOR(BIN_SHL(D, 30), BIN_SHL(D, 19), BIN_SHL(D, 10)), 4294967295)) + BIN_XOR(BIN_AND(D, E), BIN_AND(D, F), BIN_AND(E, F));
        G = BIN_AND(G + T1, 4294967295);
        C = BIN_AND(T1 + T2, 4294967295);
        T1 = B + BIN_XOR(BIN_SHR(G, 6), BIN_SHR(G, 11), BIN_SHR(G, 25), BIN_AND(BIN_XOR(BIN_SHL(G, 26), BIN_SHL(G, 21), BIN_SHL(G, 7)), 4294967295)) + BIN_XOR(BIN_AND(G, H), BIN_AND(BIN_XOR(G, 4294967295), A)) + 4094571909 + W46;
        T2 = BIN_XOR(BIN_SHR(C, 2), BIN_SHR(C, 13), BIN_SHR(C, 22), BIN_AND(BIN_XOR(BIN_SHL(C, 30), BIN_SHL(C, 19), BIN_SHL(C, 10)), 4294967295)) + BIN_XOR(BIN_AND(C, D), BIN_AND(C, E), BIN_AND(D, E));
        F = BIN_AND(F + T1, 4294967295);
        B = BIN_AND(T1 + T2, 4294967295);
        T1 = A + BIN_XOR(BIN_SHR(F, 6), BIN_SHR(F, 11), BIN_SHR(F, 25), BIN_AND(BIN_XOR(BIN_SHL(F, 26), BIN_SHL(F, 21), BIN_SHL(F, 7)), 4294967295)) + BIN_XOR(BIN_AND(F, G), BIN_AND(BIN_XOR(F, 4294967295), H)) + 275423344 + W47;
        T2 = BIN_XOR(BIN_SHR(B, 2), BIN_SHR(B, 13), BIN_SHR(B, 22), BIN_AND(BIN_XOR(BIN_SHL(B, 30), BIN_SHL(B, 19), BIN_SHL(B, 10)), 4294967295)) + BIN_XOR(BIN_AND(B, C), BIN_AND(B, D), BIN_AND(C, D));
        E = BIN_AND(E + T1, 4294967295);
        A = BIN_AND(T1 + T2, 4294967295);
        T1 = H + BIN_XOR(BIN_SHR(E, 6), BIN_SHR(E, 11), BIN_SHR(E, 25), BIN_AND(BIN_XOR(BIN_SHL(E, 26), BIN_SHL(E, 21), BIN_SHL(E, 7)), 4294967295)) + BIN_XOR(BIN_AND(E, F), BIN_AND(BIN_XOR(E, 4294967295), G)) + 430227734 + W48;
        T2 = BIN_XOR(BIN_SHR(A, 2), BIN_SHR(A, 13), BIN_SHR(A, 22), BIN_AND(BIN_XOR(BIN_SHL(A, 30), BIN_SHL(A, 19), BIN_SHL(A, 10)), 4294967295)) + BIN_XOR(BIN_AND(A, B), BIN_AND(A, C), BIN_AND(B, C));
        D = BIN_AND(D + T1, 4294967295);
        H = BIN_AND(T1 + T2, 4294967295);
        T1 = G + BIN_XOR(BIN_SHR(D, 6), BIN_SHR(D, 11), BIN_SHR(D, 25), BIN_AND(BIN_XOR(BIN_SHL(D, 26), BIN_SHL(D, 21), BIN_SHL(D, 7)), 4294967295)) + BIN_XOR(BIN_AND(D, E), BIN_AND(BIN_XOR(D, 4294967295), F)) + 506948616 + W49;
        T2 = BIN_XOR(BIN_SHR(H, 2), BIN_SHR(H, 13), BIN_SHR(H, 22), BIN_AND(BIN_XOR(BIN_SHL(H, 30), BIN_SHL(H, 19), BIN_SHL(H, 10)), 4294967295)) + BIN_XOR(BIN_AND(H, A), BIN_AND(H, B), BIN_AND(A, B));
        C = BIN_AND(C + T1, 4294967295);
        G = BIN_AND(T1 + T2, 4294967295);
        T1 = F + BIN_XOR(BIN_SHR(C, 6), BIN_SHR(C, 11), BIN_SHR(C, 25), BIN_AND(BIN_XOR(BIN_SHL(C, 26), BIN_SHL(C, 21), BIN_SHL(C, 7)), 4294967295)) + BIN_XOR(BIN_AND(C, D), BIN_AND(BIN_XOR(C, 4294967295), E)) + 659060556 + W50;
        T2 = BIN_XOR(BIN_SHR(G, 2), BIN_SHR(G, 13), BIN_SHR(G, 22), BIN_AND(BIN_XOR(BIN_SHL(G, 30), BIN_SHL(G, 19), BIN_SHL(G, 10)), 4294967295)) + BIN_XOR(BIN_AND(G, H), BIN_AND(G, A), BIN_AND(H, A));
        B = BIN_AND(B + T1, 4294967295);
        F = BIN_AND(T1 + T2, 4294967295);
        T1 = E + BIN_XOR(BIN_SHR(B, 6), BIN_SHR(B, 11), BIN_SHR(B, 25), BIN_AND(BIN_XOR(BIN_SHL(B, 26), BIN_SHL(B, 21), BIN_SHL(B, 7)), 4294967295)) + BIN_XOR(BIN_AND(B, C), BIN_AND(BIN_XOR(B, 4294967295), D)) + 883997877 + W51;
        T2 = BIN_XOR(BIN_SHR(F, 2), BIN_SHR(F, 13), BIN_SHR(F, 22), BIN_AND(BIN_XOR(BIN_SHL(F, 30), BIN_SHL(F, 19), BIN_SHL(F, 10)), 4294967295)) + BIN_XOR(BIN_AND(F, G), BIN_AND(F, H), BIN_AND(G, H));
        A = BIN_AND(A + T1, 4294967295);
        E = BIN_AND(T1 + T2, 4294967295);
        T1 = D + BIN_XOR(BIN_SHR(A, 6), BIN_SHR(A, 11), BIN_SHR(A, 25), BIN_AND(BIN_XOR(BIN_SHL(A, 26), BIN_SHL(A, 21), BIN_SHL(A, 7)), 4294967295)) + BIN_XOR(BIN_AND(A, B), BIN_AND(BIN_XOR(A, 4294967295), C)) + 958139571 + W52;
        T2 = BIN_XOR(BIN_SHR(E, 2), BIN_SHR(E, 13), BIN_SHR(E, 22), BIN_AND(BIN_XOR(BIN_SHL(E, 30), BIN_SHL(E, 19), BIN_SHL(E, 10)), 4294967295)) + BIN_XOR(BIN_AND(E, F), BIN_AND(E, G), BIN_AND(F, G));
        H = BIN_AND(H + T1, 4294967295);
        D = BIN_AND(T1 + T2, 4294967295);
        T1 = C + BIN_XOR(BIN_SHR(H, 6), BIN_SHR(H, 11), BIN_SHR(H, 25), BIN_AND(BIN_XOR(BIN_SHL(H, 26), BIN_SHL(H, 21), BIN_SHL(H, 7)), 4294967295)) + BIN_XOR(BIN_AND(H, A), BIN_AND(BIN_XOR(H, 4294967295), B)) + 1322822218 + W53;
        T2 = BIN_XOR(BIN_SHR(D, 2), BIN_SHR(D, 13), BIN_SHR(D, 22), BIN_AND(BIN_XOR(BIN_SHL(D, 30), BIN_SHL(D, 19), BIN_SHL(D, 10)), 4294967295)) + BIN_XOR(BIN_AND(D, E), BIN_AND(D, F), BIN_AND(E, F));
        G = BIN_AND(G + T1, 4294967295);
        C = BIN_AND(T1 + T2, 4294967295);
        T1 = B + BIN_XOR(BIN_SHR(G, 6), BIN_SHR(G, 11), BIN_SHR(G, 25), BIN_AND(BIN_XOR(BIN_SHL(G, 26), BIN_SHL(G, 21), BIN_SHL(G, 7)), 4294967295)) + BIN_XOR(BIN_AND(G, H), BIN_AND(BIN_XOR(G, 4294967295), A)) + 1537002063 + W54;
        T2 = BIN_XOR(BIN_SHR(C, 2), BIN_SHR(C, 13), BIN_SHR(C, 22), BIN_AND(BIN_XOR(BIN_SHL(C, 30), BIN_SHL(C, 19), BIN_SHL(C, 10)), 4294967295)) + BIN_XOR(BIN_AND(C, D), BIN_AND(C, E), BIN_AND(D, E));
        F = BIN_AND(F + T1, 4294967295);
        B = BIN_AND(T1 + T2, 4294967295);
        T1 = A + BIN_XOR(BIN_SHR(F, 6), BIN_SHR(F, 11), BIN_SHR(F, 25), BIN_AND(BIN_XOR(BIN_SHL(F, 26), BIN_SHL(F, 21), BIN_SHL(F, 7)), 4294967295)) + BIN_XOR(BIN_AND(F, G), BIN_AND(BIN_XOR(F, 4294967295), H)) + 1747873779 + W55;
        T2 = BIN_XOR(BIN_SHR(B, 2), BIN_SHR(B, 13), BIN_SHR(B, 22), BIN_AND(BIN_XOR(BIN_SHL(B, 30), BIN_SHL(B, 19), BIN_SHL(B, 10)), 4294967295)) + BIN_XOR(BIN_AND(B, C), BIN_AND(B, D), BIN_AND(C, D));
        E = BIN_AND(E + T1, 4294967295);
        A = BIN_AND(T1 + T2, 4294967295);
        T1 = H + BIN_XOR(BIN_SHR(E, 6), BIN_SHR(E, 11), BIN_SHR(E, 25), BIN_AND(BIN_XOR(BIN_SHL(E, 26), BIN_SHL(E, 21), BIN_SHL(E, 7)), 4294967295)) + BIN_XOR(BIN_AND(E, F), BIN_AND(BIN_XOR(E, 4294967295), G)) + 1955562222 + W56;
        T2 = BIN_XOR(BIN_SHR(A, 2), BIN_SHR(A, 13), BIN_SHR(A, 22), BIN_AND(BIN_XOR(BIN_SHL(A, 30), BIN_SHL(A, 19), BIN_SHL(A, 10)), 4294967295)) + BIN_XOR(BIN_AND(A, B), BIN_AND(A, C), BIN_AND(B, C));
        D = BIN_AND(D + T1, 4294967295);
        H = BIN_AND(T1 + T2, 4294967295);
        T1 = G + BIN_XOR(BIN_SHR(D, 6), BIN_SHR(D, 11), BIN_SHR(D, 25), BIN_AND(BIN_XOR(BIN_SHL(D, 26), BIN_SHL(D, 21), BIN_SHL(D, 7)), 4294967295)) + BIN_XOR(BIN_AND(D, E), BIN_AND(BIN_XOR(D, 4294967295), F)) + 2024104815 + W57;
        T2 = BIN_XOR(BIN_SHR(H, 2), BIN_SHR(H, 13), BIN_SHR(H, 22), BIN_AND(BIN_XOR(BIN_SHL(H, 30), BIN_SHL(H, 19), BIN_SHL(H, 10)), 4294967295)) + BIN_XOR(BIN_AND(H, A), BIN_AND(H, B), BIN_AND(A, B));
        C = BIN_AND(C + T1, 4294967295);
        G = BIN_AND(T1 + T2, 4294967295);
        T1 = F + BIN_XOR(BIN_SHR(C, 6), BIN_SHR(C, 11), BIN_SHR(C, 25), BIN_AND(BIN_XOR(BIN_SHL(C, 26), BIN_SHL(C, 21), BIN_SHL(C, 7)), 4294967295)) + BIN_XOR(BIN_AND(C, D), BIN_AND(BIN_XOR(C, 4294967295), E)) + 2227730452 + W58;
        T2 = BIN_XOR(BIN_SHR(G, 2), BIN_SHR(G, 13), BIN_SHR(G, 22), BIN_AND(BIN_XOR(BIN_SHL(G, 30), BIN_SHL(G, 19), BIN_SHL(G, 10)), 4294967295)) + BIN_XOR(BIN_AND(G, H), BIN_AND(G, A), BIN_AND(H, A));
        B = BIN_AND(B + T1, 4294967295);
        F = BIN_AND(T1 + T2, 4294967295);
        T1 = E + BIN_XOR(BIN_SHR(B, 6), BIN_SHR(B, 11), BIN_SHR(B, 25), BIN_AND(BIN_XOR(BIN_SHL(B, 26), BIN_SHL(B, 21), BIN_SHL(B, 7)), 4294967295)) + BIN_XOR(BIN_AND(B, C), BIN_AND(BIN_XOR(B, 4294967295), D)) + 2361852424 + W59;
        T2 = BIN_XOR(BIN_SHR(F, 2), BIN_SHR(F, 13), BIN_SHR(F, 22), BIN_AND(BIN_XOR(BIN_SHL(F, 30), BIN_SHL(F, 19), BIN_SHL(F, 10)), 4294967295)) + BIN_XOR(BIN_AND(F, G), BIN_AND(F, H), BIN_AND(G, H));
        A = BIN_AND(A + T1, 4294967295);
        E = BIN_AND(T1 + T2, 4294967295);
        T1 = D + BIN_XOR(BIN_SHR(A, 6), BIN_SHR(A, 11), BIN_SHR(A, 25), BIN_AND(BIN_XOR(BIN_SHL(A, 26), BIN_SHL(A, 21), BIN_SHL(A, 7)), 4294967295)) + BIN_XOR(BIN_AND(A, B), BIN_AND(BIN_XOR(A, 4294967295), C)) + 2428436474 + W60;
        T2 = BIN_XOR(BIN_SHR(E, 2), BIN_SHR(E, 13), BIN_SHR(E, 22), BIN_AND(BIN_XOR(BIN_SHL(E, 30), BIN_SHL(E, 19), BIN_SHL(E, 10)), 4294967295)) + BIN_XOR(BIN_AND(E, F), BIN_AND(E, G), BIN_AND(F, G));
        H = BIN_AND(H + T1, 4294967295);
        D = BIN_AND(T1 + T2, 4294967295);
        T1 = C + BIN_XOR(BIN_SHR(H, 6), BIN_SHR(H, 11), BIN_SHR(H, 25), BIN_AND(BIN_XOR(BIN_SHL(H, 26), BIN_SHL(H, 21), BIN_SHL(H, 7)), 4294967295)) + BIN_XOR(BIN_AND(H, A), BIN_AND(BIN_XOR(H, 4294967295), B)) + 2756734187 + W61;
        T2 = BIN_XOR(BIN_SHR(D, 2), BIN_SHR(D, 13), BIN_SHR(D, 22), BIN_AND(BIN_XOR(BIN_SHL(D, 30), BIN_SHL(D, 19), BIN_SHL(D, 10)), 4294967295)) + BIN_XOR(BIN_AND(D, E), BIN_AND(D, F), BIN_AND(E, F));
        G = BIN_AND(G + T1, 4294967295);
        C = BIN_AND(T1 + T2, 4294967295);
        T1 = B + BIN_XOR(BIN_SHR(G, 6), BIN_SHR(G, 11), BIN_SHR(G, 25), BIN_AND(BIN_XOR(BIN_SHL(G, 26), BIN_SHL(G, 21), BIN_SHL(G, 7)), 4294967295)) + BIN_XOR(BIN_AND(G, H), BIN_AND(BIN_XOR(G, 4294967295), A)) + 3204031479 + W62;
        T2 = BIN_XOR(BIN_SHR(C, 2), BIN_SHR(C, 13), BIN_SHR(C, 22), BIN_AND(BIN_XOR(BIN_SHL(C, 30), BIN_SHL(C, 19), BIN_SHL(C, 10)), 4294967295)) + BIN_XOR(BIN_AND(C, D), BIN_AND(C, E), BIN_AND(D, E));
        F = BIN_AND(F + T1, 4294967295);
        B = BIN_AND(T1 + T2, 4294967295);
        T1 = A + BIN_XOR(BIN_SHR(F, 6), BIN_SHR(F, 11), BIN_SHR(F, 25), BIN_AND(BIN_XOR(BIN_SHL(F, 26), BIN_SHL(F, 21), BIN_SHL(F, 7)), 4294967295)) + BIN_XOR(BIN_AND(F, G), BIN_AND(BIN_XOR(F, 4294967295), H)) + 3329325298 + W63;
        T2 = BIN_XOR(BIN_SHR(B, 2), BIN_SHR(B, 13), BIN_SHR(B, 22), BIN_AND(BIN_XOR(BIN_SHL(B, 30), BIN_SHL(B, 19), BIN_SHL(B, 10)), 4294967295)) + BIN_XOR(BIN_AND(B, C), BIN_AND(B, D), BIN_AND(C, D));
        E = BIN_AND(E + T1, 4294967295);
        A = BIN_AND(T1 + T2, 4294967295);
        H0 = BIN_AND(H0 + A, 4294967295);
        H1 = BIN_AND(H1 + B, 4294967295);
        H2 = BIN_AND(H2 + C, 4294967295);
        H3 = BIN_AND(H3 + D, 4294967295);
        H4 = BIN_AND(H4 + E, 4294967295);
        H5 = BIN_AND(H5 + F, 4294967295);
        H6 = BIN_AND(H6 + G, 4294967295);
        H7 = BIN_AND(H7 + H, 4294967295);
        P = P + 64;
    END
    N = 0;
    WHILE (N < 64) DO
    BEGIN
        L = DECODE(BIN_SHR(N, 3), 0, H0, 1, H1, 2, H2, 3, H3, 4, H4, 5, H5, 6, H6, H7);
        HEX = HEX || SUBSTRING('0123456789abcdef' FROM BIN_AND(BIN_SHR(L, 28 - 4 * MOD(N, 8)), 15) + 1 FOR 1);
        N = N + 1;
    END
    RETURN HEX;
END^


/* One value of an entry or of a row as the chain hashes it: '-' for none,
   else its length, ':' and the text, so that no text can pass for a
   neighbour's (the program's check writes the same). */
CREATE FUNCTION LOG_FIELD (S VARCHAR(1000))
RETURNS VARCHAR(1010) DETERMINISTIC
AS
BEGIN
    IF (S IS NULL) THEN
        RETURN '-';
    RETURN CHAR_LENGTH(S) || ':' || S;
END^

/* An order as the log keeps it: the columns that have a value, as
   NAME=value separated by '|', amounts with two decimals, dates as
   yyyy-mm-dd. */
CREATE FUNCTION RIVER_ROW_TEXT (
    NMR INTEGER, OPER VARCHAR(1), KLIEN VARCHAR(20), SCHET VARCHAR(5),
    DATA DATE, DOKU VARCHAR(8), SUMMA NUMERIC(15,2), NAMEP VARCHAR(90),
    OSNOV VARCHAR(90), NDS VARCHAR(20), PRILO VARCHAR(90), PASPO VARCHAR(90),
    PRM VARCHAR(90), STS INTEGER, DOKU_TIE INTEGER, KONTR VARCHAR(45),
    ZARPL SMALLINT, ISPOR SMALLINT, PECH SMALLINT)
RETURNS VARCHAR(1000) DETERMINISTIC
AS
BEGIN
    RETURN 'NMR=' || NMR || '|OPER=' || OPER || '|DATA=' || DATA
        || COALESCE('|DOKU=' || DOKU, '') || '|SUMMA=' || SUMMA
        || COALESCE('|KLIEN=' || KLIEN, '') || COALESCE('|SCHET=' || SCHET, '')
        || COALESCE('|NAMEP=' || NAMEP, '') || COALESCE('|OSNOV=' || OSNOV, '')
        || COALESCE('|NDS=' || NDS, '') || COALESCE('|PRILO=' || PRILO, '')
        || COALESCE('|PASPO=' || PASPO, '') || COALESCE('|PRM=' || PRM, '')
        || COALESCE('|KONTR=' || KONTR, '') || '|STS=' || STS
        || '|ZARPL=' || ZARPL || '|PECH=' || PECH || '|ISPOR=' || ISPOR
        || IIF(DOKU_TIE <> 0, '|DOKU_TIE=' || DOKU_TIE, '');
END^

/* Appends an entry to the change log. The head row is taken under its lock
   first: that fixes the entry's place (ID, one after the last) and its
   predecessor's hash, and the lock lasts until the writing transaction ends,
   so the chain has one order however many workstations write. A workstation
   that finds the head locked does not fail (the program's transactions do
   not wait for locks): it tries again until the holder ends, for up to 20
   seconds. Only a read committed transaction can: a snapshot one (isql's
   default) that meets a head moved on since it started fails with the update
   conflict, and its change is to be made again in a new transaction. A rolled back transaction takes its entry and its step of the
   head back with it, so the IDs stay without gaps.
   The workstation is the connection's client address and host, read from
   the SYSTEM context (the same values as MON$ATTACHMENTS' MON$REMOTE_ADDRESS
   and MON$REMOTE_HOST, without the cost of a monitoring snapshot on every
   order). The user is the server's user (the program has no users of its
   own); the program is the client process's file, so that an entry written
   by another tool than river is told apart.
   The hash is SHA-256 over the previous hash and the entry's values (each as
   LOG_FIELD writes it, separated by '|'; the time as DATEDIFF's milliseconds
   since 2000-01-01, a NUMERIC(18,1) written as text), in the database's code
   page. */
CREATE PROCEDURE RIVER_LOG_ADD (
    KIND_ VARCHAR(16), NMR_ INTEGER, DATA_ DATE, ROW_OLD_ VARCHAR(1000),
    ROW_NEW_ VARCHAR(1000))
AS
DECLARE ID BIGINT;
DECLARE PREV CHAR(64);
DECLARE STAMP TIMESTAMP;
DECLARE HOST VARCHAR(300);
DECLARE USR VARCHAR(200);
DECLARE PROG VARCHAR(255);
DECLARE HASH CHAR(64);
DECLARE GIVE_UP TIMESTAMP;
BEGIN
    GIVE_UP = DATEADD(20 SECOND TO CAST('NOW' AS TIMESTAMP));
    WHILE (ID IS NULL) DO
    BEGIN
        UPDATE RIVER_LOG_HEAD SET LAST_ID = LAST_ID + 1 WHERE ONE = 1
            RETURNING NEW.LAST_ID, OLD.LAST_HASH INTO :ID, :PREV;
        WHEN GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK DO
        BEGIN
            ID = NULL;
            IF (RDB$GET_CONTEXT('SYSTEM', 'ISOLATION_LEVEL') <> 'READ COMMITTED'
                OR CAST('NOW' AS TIMESTAMP) > GIVE_UP) THEN
                EXCEPTION;
        END
    END
    STAMP = CURRENT_TIMESTAMP;
    HOST = TRIM(COALESCE(RDB$GET_CONTEXT('SYSTEM', 'CLIENT_ADDRESS'), '') || ' '
                || COALESCE(RDB$GET_CONTEXT('SYSTEM', 'CLIENT_HOST'), ''));
    USR = CURRENT_USER;
    PROG = RDB$GET_CONTEXT('SYSTEM', 'CLIENT_PROCESS');
    HASH = SHA256_HEX(CAST(PREV || '|' || ID || '|'
        || DATEDIFF(MILLISECOND FROM TIMESTAMP '2000-01-01 00:00:00' TO STAMP) || '|'
        || LOG_FIELD(HOST) || '|' || LOG_FIELD(USR) || '|' || LOG_FIELD(PROG) || '|'
        || LOG_FIELD(KIND_) || '|'
        || LOG_FIELD(NMR_) || '|' || LOG_FIELD(DATA_) || '|'
        || LOG_FIELD(ROW_OLD_) || '|' || LOG_FIELD(ROW_NEW_)
        AS VARCHAR(8000) CHARACTER SET OCTETS));
    UPDATE RIVER_LOG_HEAD SET LAST_HASH = :HASH WHERE ONE = 1;
    INSERT INTO RIVER_LOG (ID, STAMP, HOST, USR, PROG, KIND, NMR, DATA, ROW_OLD, ROW_NEW, HASH)
        VALUES (:ID, :STAMP, :HOST, :USR, :PROG, :KIND_, :NMR_, :DATA_, :ROW_OLD_, :ROW_NEW_,
                :HASH);
END^

/* An entry of the log that is not a change of an order: a day sealed or
   unsealed (with the reason), a year cleared; DATA_ the day it is about. */
CREATE PROCEDURE RIVER_LOG_NOTE (KIND_ VARCHAR(16), DATA_ DATE, TEXT_ VARCHAR(1000))
AS
BEGIN
    EXECUTE PROCEDURE RIVER_LOG_ADD (KIND_, NULL, DATA_, NULL, TEXT_);
END^

/* The entries of the log of the order NMR_ or (NMR_ null) of the day D_, in
   the chain's order; the log of a day holds its orders' entries (by their
   new date, a deletion by its old one) and its notes. */
CREATE PROCEDURE RIVER_LOG_SEL (NMR_ INTEGER, D_ DATE)
RETURNS (
    ID BIGINT, STAMP TIMESTAMP, HOST VARCHAR(300), USR VARCHAR(200),
    PROG VARCHAR(255), KIND VARCHAR(16), NMR INTEGER, DATA DATE, ROW_OLD VARCHAR(1000),
    ROW_NEW VARCHAR(1000))
AS
BEGIN
    IF (NMR_ IS NOT NULL) THEN
        FOR SELECT L.ID, L.STAMP, L.HOST, L.USR, L.PROG, L.KIND, L.NMR, L.DATA, L.ROW_OLD,
                   L.ROW_NEW
            FROM RIVER_LOG L
            WHERE L.NMR = :NMR_
            ORDER BY L.ID
            INTO :ID, :STAMP, :HOST, :USR, :PROG, :KIND, :NMR, :DATA, :ROW_OLD, :ROW_NEW
        DO
            SUSPEND;
    ELSE
        FOR SELECT L.ID, L.STAMP, L.HOST, L.USR, L.PROG, L.KIND, L.NMR, L.DATA, L.ROW_OLD,
                   L.ROW_NEW
            FROM RIVER_LOG L
            WHERE L.DATA = :D_
            ORDER BY L.ID
            INTO :ID, :STAMP, :HOST, :USR, :PROG, :KIND, :NMR, :DATA, :ROW_OLD, :ROW_NEW
        DO
            SUSPEND;
END^

/* Every change of an order goes to the log, whoever makes it; a change
   that leaves every column as it was writes nothing. The year's end clears
   old orders under RIVER_YEAR_END and logs the clearing as one entry. */
CREATE TRIGGER RIVER_LOG_ROW FOR RIVER
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
DECLARE ROW_OLD VARCHAR(1000);
DECLARE ROW_NEW VARCHAR(1000);
BEGIN
    IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RIVER_YEAR_END') = '1') THEN
        EXIT;
    IF (NOT INSERTING) THEN
        ROW_OLD = RIVER_ROW_TEXT(OLD.NMR, OLD.OPER, OLD.KLIEN, OLD.SCHET, OLD.DATA,
            OLD.DOKU, OLD.SUMMA, OLD.NAMEP, OLD.OSNOV, OLD.NDS, OLD.PRILO, OLD.PASPO,
            OLD.PRM, OLD.STS, OLD.DOKU_TIE, OLD.KONTR, OLD.ZARPL, OLD.ISPOR, OLD.PECH);
    IF (NOT DELETING) THEN
        ROW_NEW = RIVER_ROW_TEXT(NEW.NMR, NEW.OPER, NEW.KLIEN, NEW.SCHET, NEW.DATA,
            NEW.DOKU, NEW.SUMMA, NEW.NAMEP, NEW.OSNOV, NEW.NDS, NEW.PRILO, NEW.PASPO,
            NEW.PRM, NEW.STS, NEW.DOKU_TIE, NEW.KONTR, NEW.ZARPL, NEW.ISPOR, NEW.PECH);
    IF (UPDATING AND ROW_OLD IS NOT DISTINCT FROM ROW_NEW) THEN
        EXIT;
    EXECUTE PROCEDURE RIVER_LOG_ADD (
        IIF(INSERTING, 'I', IIF(UPDATING, 'U', 'D')),
        IIF(DELETING, OLD.NMR, NEW.NMR), IIF(DELETING, OLD.DATA, NEW.DATA),
        ROW_OLD, ROW_NEW);
END^


/* ===========================================================================
   Printed days of the cash book (KNIGA_DAY)
   =========================================================================== */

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
    EXECUTE PROCEDURE RIVER_LOG_NOTE ('SEAL', DATA_,
        'Листов: ' || PAGES_ || ', с номера ' || (SELECT LIST_F FROM KNIGA_DAY WHERE DATA = :DATA_));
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
    EXECUTE PROCEDURE RIVER_LOG_NOTE ('UNSEAL', DATA_, 'Причина: ' || TRIM(REASON_));
END^


/* ===========================================================================
   Service
   =========================================================================== */

/* Clears the orders dated before BEFORE_ (every order when it is null) and
   carries the balance: the requisites' opening balance becomes the balance
   after the cleared orders, the closing balance of the last cleared day, so
   that the remaining orders, and the cash desk, go on from what the till
   holds. One statement of the caller, so all of it or nothing. While it
   deletes, the context variable RIVER_YEAR_END of the transaction is '1':
   this is the sanctioned removal of printed days, the year's end having
   archived them first. */
CREATE PROCEDURE RIVER_YEAR_CLEAR (BEFORE_ DATE)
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
            FROM RIVER WHERE DATA >= :M AND DATA < :BEFORE_ AND ISPOR = 0
            INTO :PART;
        DELETE FROM RIVER WHERE DATA < :BEFORE_;
        DELETE FROM CASH_TOTAL WHERE MON < :M;
        IF (PART <> 0) THEN
            INSERT INTO CASH_TOTAL (ID, MON, NET)
                VALUES (NEXT VALUE FOR CASH_TOTAL_ID, :M, -:PART);
    END
    UPDATE S_OFFIC SET SALDO = :CARRIED;
    SET_ = RDB$SET_CONTEXT('USER_TRANSACTION', 'RIVER_YEAR_END', NULL);
    /* The orders go unlogged one by one: the clearing is one entry. */
    EXECUTE PROCEDURE RIVER_LOG_NOTE ('CLEAR', BEFORE_,
        'Удалены ордера ' || COALESCE('до ' || LPAD(EXTRACT(DAY FROM BEFORE_), 2, '0') || '.'
            || LPAD(EXTRACT(MONTH FROM BEFORE_), 2, '0') || '.' || EXTRACT(YEAR FROM BEFORE_),
            'все') || '; начальный остаток ' || CARRIED);
END^

/* Clears the database for a new period or a new organization:
   'DOC' deletes every cash order, carrying their balance into the
   requisites' opening balance (RIVER_YEAR_CLEAR); 'ALL' also every client,
   account and template. The requisites row and the record generator stay
   (record numbers are never reused). Any other value is refused. The printed
   days of the cash book go with the orders (RIVER_CLEAR lets the seal
   trigger pass the deletion). */
CREATE PROCEDURE ZZ_CLEAR (T_ VARCHAR(20))
AS
BEGIN
    IF (T_ IS DISTINCT FROM 'DOC' AND T_ IS DISTINCT FROM 'ALL') THEN
        EXCEPTION E_ZZ_CLEAR;
    RDB$SET_CONTEXT('USER_TRANSACTION', 'RIVER_CLEAR', '1');
    IF (T_ = 'DOC') THEN
        EXECUTE PROCEDURE RIVER_YEAR_CLEAR(NULL);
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

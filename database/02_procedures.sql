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
    ('k') dated before that day.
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

/* Balance of the cash desk before the day D_: the opening balance plus the
   receipts minus the disbursements dated before D_. A null D_ sets no bound:
   the balance after every order. */
CREATE FUNCTION CASH_SALDO_BEFORE (D_ DATE)
RETURNS NUMERIC(15,2)
AS
DECLARE OPENING NUMERIC(15,2);
DECLARE NET NUMERIC(18,2);
BEGIN
    SELECT FIRST 1 SALDO FROM S_OFFIC INTO :OPENING;
    /* Two statements rather than "D_ IS NULL OR ...", so that the date
       bound is an index range. */
    IF (D_ IS NULL) THEN
        SELECT SUM(IIF(OPER = 'd', SUMMA, IIF(OPER = 'k', -SUMMA, 0)))
            FROM RIVER
            INTO :NET;
    ELSE
        SELECT SUM(IIF(OPER = 'd', SUMMA, IIF(OPER = 'k', -SUMMA, 0)))
            FROM RIVER
            WHERE DATA < :D_
            INTO :NET;
    RETURN COALESCE(OPENING, 0) + COALESCE(NET, 0);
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
        WHERE DATA BETWEEN :D1_ AND :D2_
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
        SELECT FIRST 1 O.SALDO FROM S_OFFIC O INTO :SALDO;
        SELECT SUM(IIF(OPER = 'd', SUMMA, IIF(OPER = 'k', -SUMMA, 0)))
            FROM RIVER
            WHERE DATA <= :D_ AND NMR IS DISTINCT FROM :NMR_
            INTO :NET;
        SALDO = COALESCE(SALDO, 0) + COALESCE(NET, 0);
    END
    SUSPEND;
END^

/* The journal: orders of the period DF_..DT_, of the client KLIEN_, of the
   account SCHET_, with the mark STS_ (each null: no restriction), by date
   and record number. OSTAT is the cash desk's balance after the order in
   that order: every order of the period counts, also those the client,
   account or mark leave out of the list, so one pass runs over the period
   and only the chosen orders are returned. Null bounds become the extreme
   dates so that the index on (DATA, NMR) serves both the range and the
   order. */
CREATE PROCEDURE RIVER_SEL (
    DF_ DATE, DT_ DATE, KLIEN_ VARCHAR(20), SCHET_ VARCHAR(5), STS_ INTEGER)
RETURNS (
    NMR INTEGER, OPER VARCHAR(1), KLIEN VARCHAR(20), SCHET VARCHAR(5),
    DATA DATE, DOKU VARCHAR(8), SUMMA DOUBLE PRECISION, NAMEP VARCHAR(90),
    OSNOV VARCHAR(90), NDS VARCHAR(20), PRILO VARCHAR(90), PASPO VARCHAR(90),
    PRM VARCHAR(90), STS INTEGER, KONTR VARCHAR(45), ZARPL SMALLINT,
    OSTAT NUMERIC(18,2))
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
               R.KONTR, R.ZARPL,
               IIF(R.OPER = 'd', R.SUMMA, IIF(R.OPER = 'k', -R.SUMMA, 0))
        FROM RIVER R
        WHERE R.DATA BETWEEN :D1 AND :D2
        ORDER BY R.DATA, R.NMR
        INTO :NMR, :OPER, :KLIEN, :SCHET, :DATA, :DOKU, :SUMMA,
             :NAMEP, :OSNOV, :NDS, :PRILO, :PASPO, :PRM, :STS, :KONTR, :ZARPL,
             :SIGNED_SUM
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

CREATE PROCEDURE RIVER_DEL (NMR INTEGER)
AS
BEGIN
    DELETE FROM RIVER WHERE NMR = :NMR;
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
                WHERE R.DATA BETWEEN :D1 AND :D2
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
   moment before the second takes it; DOKU_TIE goes with the contents. */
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
BEGIN
    SELECT OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, NAMEP, OSNOV, NDS, PRILO,
           PASPO, PRM, STS, DOKU_TIE, KONTR, ZARPL
        FROM RIVER WHERE NMR = :NMR1_
        INTO :OPER1, :KLIEN1, :SCHET1, :DATA1, :DOKU1, :SUMMA1, :NAMEP1,
             :OSNOV1, :NDS1, :PRILO1, :PASPO1, :PRM1, :STS1, :TIE1,
             :KONTR1, :ZARPL1;
    IF (ROW_COUNT = 0) THEN
        EXCEPTION E_NOT_FOUND;
    SELECT OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, NAMEP, OSNOV, NDS, PRILO,
           PASPO, PRM, STS, DOKU_TIE, KONTR, ZARPL
        FROM RIVER WHERE NMR = :NMR2_
        INTO :OPER2, :KLIEN2, :SCHET2, :DATA2, :DOKU2, :SUMMA2, :NAMEP2,
             :OSNOV2, :NDS2, :PRILO2, :PASPO2, :PRM2, :STS2, :TIE2,
             :KONTR2, :ZARPL2;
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
            STS = :STS1, DOKU_TIE = :TIE1, KONTR = :KONTR1, ZARPL = :ZARPL1
        WHERE NMR = :NMR2_;
    UPDATE RIVER
        SET OPER = :OPER2, KLIEN = :KLIEN2, SCHET = :SCHET2, DATA = :DATA2,
            DOKU = :DOKU2, SUMMA = :SUMMA2, NAMEP = :NAMEP2, OSNOV = :OSNOV2,
            NDS = :NDS2, PRILO = :PRILO2, PASPO = :PASPO2, PRM = :PRM2,
            STS = :STS2, DOKU_TIE = :TIE2, KONTR = :KONTR2, ZARPL = :ZARPL2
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
                WHERE R.KLIEN = :KLIEN_
                  AND COALESCE(TRIM(R.KONTR), '') = COALESCE(TRIM(:KONTR_), '')
                  AND R.NMR IS DISTINCT FROM :NMR_
                INTO :DOGOV_SUMMA;
            DOGOV_SUMMA = COALESCE(DOGOV_SUMMA, 0) + SUMMA_;
        END
    END

    /* The order's number among the numbers of its kind and year. */
    DOKU_ = TRIM(DOKU_);
    IF (K_NOMER > 0 AND OPER_ IS NOT NULL AND DOKU_ SIMILAR TO '[0-9]+'
        AND CHAR_LENGTH(DOKU_) <= 15) THEN
    BEGIN
        N = CAST(DOKU_ AS BIGINT);
        Y1 = DATA_ - EXTRACT(YEARDAY FROM DATA_);
        FOR SELECT TRIM(R.DOKU), R.DATA
            FROM RIVER R
            WHERE R.OPER = :OPER_ AND R.DATA BETWEEN :Y1 AND DATEADD(1 YEAR TO :Y1) - 1
              AND R.NMR IS DISTINCT FROM :NMR_
            INTO :DOKU, :D
        DO
        BEGIN
            IF (DOKU SIMILAR TO '[0-9]+' AND CHAR_LENGTH(DOKU) <= 15) THEN
            BEGIN
                NUM = CAST(DOKU AS BIGINT);
                IF (NUM < N AND (PREV_NUM IS NULL OR NUM > PREV_NUM)) THEN
                    PREV_NUM = NUM;
                IF (NUM > N AND D < DATA_ AND (HI_NUM IS NULL OR NUM < HI_NUM)) THEN
                BEGIN
                    HI_NUM = NUM;
                    HI_DOKU = DOKU;
                    HI_DATA = D;
                END
                IF (NUM < N AND D > DATA_ AND (LO_NUM IS NULL OR NUM > LO_NUM)) THEN
                BEGIN
                    LO_NUM = NUM;
                    LO_DOKU = DOKU;
                    LO_DATA = D;
                END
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
        WHERE R.DATA BETWEEN :D1 AND :D2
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
                        WHERE R.DATA BETWEEN :D1 AND :D2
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
        WHERE R.DATA BETWEEN :D1 AND :D2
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
   the register's column wraps it. */
CREATE PROCEDURE PR_REGIS (DF_ DATE, DT_ DATE)
RETURNS (
    DATA_D DATE, DOKU_D VARCHAR(8), SUMMA_D DOUBLE PRECISION,
    PRM_D VARCHAR(90),
    DATA_K DATE, DOKU_K VARCHAR(8), SUMMA_K DOUBLE PRECISION,
    PRM_K VARCHAR(90))
AS
DECLARE D1 DATE;
DECLARE D2 DATE;
DECLARE MORE_D BOOLEAN = TRUE;
DECLARE MORE_K BOOLEAN = TRUE;
/* The two sides are read side by side, one cursor each. */
DECLARE CUR_D CURSOR FOR (
    SELECT R.DATA, R.DOKU, R.SUMMA, R.PRM
        FROM RIVER R
        WHERE R.OPER = 'd' AND R.DATA BETWEEN :D1 AND :D2
        ORDER BY R.DATA, R.NMR);
DECLARE CUR_K CURSOR FOR (
    SELECT R.DATA, R.DOKU, R.SUMMA, R.PRM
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
   period. LIST numbers the sheets from the book's first sheet number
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
        WHERE R.DATA BETWEEN :D1 AND :D2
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
            WHERE R.DATA = :DATA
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
                WHERE R.DATA <= :D2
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
        WHERE R.DATA BETWEEN :D1 AND :D2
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


/* ===========================================================================
   Service
   =========================================================================== */

/* Clears the database for a new period or a new organization:
   'DOC' deletes every cash order; 'ALL' also every client, account and
   template. The requisites row and the record generator stay (record
   numbers are never reused). Any other value is refused. The printed days
   of the cash book go with the orders (RIVER_CLEAR lets the seal trigger
   pass the deletion). */
CREATE PROCEDURE ZZ_CLEAR (T_ VARCHAR(20))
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

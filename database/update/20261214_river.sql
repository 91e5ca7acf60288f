/* Data version 14.12.2026: the rules of cash handling checked while an order
   is entered, and VAT rates by date.
   - S_NDS: the VAT rates with the days they are in force (the VAT list of a
     receipt order offers those of the order's date).
   - RIVER.KONTR, the contract of an order; RIVER.ZARPL, the mark of wages and
     social payments.
   - S_KLIEN.VID: an organization, an individual entrepreneur or a private
     person.
   - S_OFFIC: the cash limit with the day it applies from, and what saving an
     order does for each rule (0 allow, 1 warn, 2 refuse): out of the box a day
     ending below zero is refused and the other rules warned about.
   The procedures that read and write these rows take the new columns. */
ALTER TABLE RIVER ADD KONTR VARCHAR(45);
ALTER TABLE RIVER ADD ZARPL SMALLINT DEFAULT 0 NOT NULL;
ALTER TABLE RIVER ADD CONSTRAINT CHK_RIVER_ZARPL CHECK (ZARPL IN (0, 1));
ALTER TABLE S_KLIEN ADD VID VARCHAR(1);
ALTER TABLE S_KLIEN ADD CONSTRAINT CHK_S_KLIEN_VID
    CHECK (VID IS NULL OR VID IN ('', 'U', 'I', 'F'));
ALTER TABLE S_OFFIC ADD LIMIT_S D_MONEY;
ALTER TABLE S_OFFIC ADD LIMIT_D DATE;
ALTER TABLE S_OFFIC ADD K_OSTAT SMALLINT DEFAULT 2 NOT NULL;
ALTER TABLE S_OFFIC ADD K_LIMIT SMALLINT DEFAULT 1 NOT NULL;
ALTER TABLE S_OFFIC ADD K_DOGOV SMALLINT DEFAULT 1 NOT NULL;
ALTER TABLE S_OFFIC ADD K_PASPO SMALLINT DEFAULT 1 NOT NULL;
ALTER TABLE S_OFFIC ADD K_NOMER SMALLINT DEFAULT 1 NOT NULL;
ALTER TABLE S_OFFIC ADD CONSTRAINT CHK_S_OFFIC_RULES
    CHECK (K_OSTAT BETWEEN 0 AND 2 AND K_LIMIT BETWEEN 0 AND 2
        AND K_DOGOV BETWEEN 0 AND 2 AND K_PASPO BETWEEN 0 AND 2 AND K_NOMER BETWEEN 0 AND 2);

/* VAT rates with the days they are in force, for the VAT list of a receipt
   order of a given date. STAVKA is the rate in per cent; null is "without
   VAT". D_BEG and D_END bound the days the rate applies, both included;
   a null bound is open. NAMEV says what the rate is for. STS '#' switches
   an entry off, as in the other books. */
CREATE TABLE S_NDS (
    NMR    INTEGER NOT NULL,
    STAVKA INTEGER,
    D_BEG  DATE,
    D_END  DATE,
    NAMEV  VARCHAR(45),
    STS    VARCHAR(1),
    CONSTRAINT PK_S_NDS PRIMARY KEY (NMR),
    CONSTRAINT CHK_S_NDS_STAVKA CHECK (STAVKA IS NULL OR STAVKA BETWEEN 0 AND 99),
    CONSTRAINT CHK_S_NDS_PERIOD CHECK (D_BEG IS NULL OR D_END IS NULL OR D_BEG <= D_END),
    CONSTRAINT CHK_S_NDS_STS CHECK (STS IS NULL OR STS IN ('', '#'))
);
COMMIT;

/* The VAT rates of the tax code with the days they were in force. */
INSERT INTO S_NDS (NMR, STAVKA, D_BEG, D_END, NAMEV, STS)
    VALUES (NEXT VALUE FOR ENTITY_ID, NULL, NULL, NULL, 'без налога (НДС)', '');
INSERT INTO S_NDS (NMR, STAVKA, D_BEG, D_END, NAMEV, STS)
    VALUES (NEXT VALUE FOR ENTITY_ID, 0, NULL, NULL, 'нулевая ставка', '');
INSERT INTO S_NDS (NMR, STAVKA, D_BEG, D_END, NAMEV, STS)
    VALUES (NEXT VALUE FOR ENTITY_ID, 10, NULL, NULL, 'пониженная ставка', '');
INSERT INTO S_NDS (NMR, STAVKA, D_BEG, D_END, NAMEV, STS)
    VALUES (NEXT VALUE FOR ENTITY_ID, 18, DATE '2004-01-01', DATE '2018-12-31', 'общая ставка', '');
INSERT INTO S_NDS (NMR, STAVKA, D_BEG, D_END, NAMEV, STS)
    VALUES (NEXT VALUE FOR ENTITY_ID, 20, DATE '2019-01-01', DATE '2025-12-31', 'общая ставка', '');
INSERT INTO S_NDS (NMR, STAVKA, D_BEG, D_END, NAMEV, STS)
    VALUES (NEXT VALUE FOR ENTITY_ID, 5, DATE '2025-01-01', NULL, 'упрощённая система', '');
INSERT INTO S_NDS (NMR, STAVKA, D_BEG, D_END, NAMEV, STS)
    VALUES (NEXT VALUE FOR ENTITY_ID, 7, DATE '2025-01-01', NULL, 'упрощённая система', '');
INSERT INTO S_NDS (NMR, STAVKA, D_BEG, D_END, NAMEV, STS)
    VALUES (NEXT VALUE FOR ENTITY_ID, 22, DATE '2026-01-01', NULL, 'общая ставка', '');
COMMIT;

SET TERM ^ ;

CREATE OR ALTER PROCEDURE S_KLIEN_SEL (STS_ VARCHAR(1))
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

CREATE OR ALTER PROCEDURE S_KLIEN_REF (NMR_ INTEGER)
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

CREATE OR ALTER PROCEDURE S_KLIEN_INS (
    NMR INTEGER, KLIEN VARCHAR(20), NAMEP VARCHAR(90), PRIOT VARCHAR(90),
    VIDAT VARCHAR(90), PASPO VARCHAR(90), STS VARCHAR(1), VID VARCHAR(1) = NULL)
AS
BEGIN
    INSERT INTO S_KLIEN (NMR, KLIEN, NAMEP, PRIOT, VIDAT, PASPO, STS, VID)
        VALUES (:NMR, :KLIEN, :NAMEP, :PRIOT, :VIDAT, :PASPO, :STS, :VID);
END^

CREATE OR ALTER PROCEDURE S_KLIEN_UPD (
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

CREATE OR ALTER PROCEDURE S_NDS_SEL (STS_ VARCHAR(1))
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

CREATE OR ALTER PROCEDURE S_NDS_REF (NMR_ INTEGER)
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

CREATE OR ALTER PROCEDURE S_NDS_INS (
    NMR INTEGER, STAVKA INTEGER, D_BEG DATE, D_END DATE, NAMEV VARCHAR(45),
    STS VARCHAR(1))
AS
BEGIN
    INSERT INTO S_NDS (NMR, STAVKA, D_BEG, D_END, NAMEV, STS)
        VALUES (:NMR, :STAVKA, :D_BEG, :D_END, :NAMEV, :STS);
END^

CREATE OR ALTER PROCEDURE S_NDS_UPD (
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

CREATE OR ALTER PROCEDURE S_NDS_DEL (NMR INTEGER)
AS
BEGIN
    DELETE FROM S_NDS WHERE NMR = :NMR;
END^

CREATE OR ALTER PROCEDURE S_NDS_NA (D_ DATE)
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

CREATE OR ALTER PROCEDURE S_OFFIC_REF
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

CREATE OR ALTER PROCEDURE S_OFFIC_UPD (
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

/* The cash desk's balance at the end of the day D_ leaving out the order
   NMR_ (null: none), for the entry form's "before this order" of a new or a
   stored order alike. Null for a null date. One row; callable by EXECUTE
   PROCEDURE as well as by SELECT. */
CREATE OR ALTER PROCEDURE CASH_SALDO_END (D_ DATE, NMR_ INTEGER)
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

CREATE OR ALTER PROCEDURE RIVER_SEL (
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

CREATE OR ALTER PROCEDURE RIVER_REF (NMR_ INTEGER)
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

CREATE OR ALTER PROCEDURE RIVER_INS (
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

CREATE OR ALTER PROCEDURE RIVER_UPD (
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

CREATE OR ALTER PROCEDURE RIVER_CHNMR (NMR1_ INTEGER, NMR2_ INTEGER)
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
CREATE OR ALTER PROCEDURE PR_KNIGA (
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

SET TERM ; ^


/* Register: the note of each order printed whole, no longer cut at 45
   characters. */
SET TERM ^ ;

CREATE OR ALTER PROCEDURE PR_REGIS (DF_ DATE, DT_ DATE)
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

SET TERM ; ^
COMMIT;

/* Summaries by client: the orders of one client gathered by the client's
   code. */
SET TERM ^ ;

CREATE OR ALTER PROCEDURE PR_RASH (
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

SET TERM ; ^
COMMIT;

UPDATE S_OFFIC SET PROGR = 'river', VER = DATE '2026-12-14';
COMMIT;

/*
  Cash database of river: tables, record generator, constraints, indexes.

  The database is created with character set WIN1251 (the code page of the
  program's texts) and SQL dialect 3. It needs no UDF library: every
  computation is plain SQL and PSQL.

  Money is kept as NUMERIC(15,2) (an exact 64-bit integer of kopecks), in the
  tables and in every sum, so that no kopeck is ever lost to floating point.
*/

/* Amount of money in roubles and kopecks. */
CREATE DOMAIN D_MONEY AS NUMERIC(15,2);

/* Record numbers (NMR) of the journal and of all reference books come from
   this one generator; the program takes a value before it inserts a row. */
CREATE SEQUENCE ENTITY_ID;

/* Errors that the procedures raise; their texts reach the user unchanged. */
CREATE EXCEPTION E_RIVER_CHNMR 'Менять местами можно только ордера одной даты';
CREATE EXCEPTION E_NOT_FOUND 'Запись не найдена: возможно, её удалил другой пользователь';
CREATE EXCEPTION E_ZZ_CLEAR 'Неизвестный вид удаления данных';
CREATE EXCEPTION E_S_OFFIC_ONE_ROW 'Реквизиты организации уже есть';
CREATE EXCEPTION E_RIVER_PRINTED 'Ордер распечатан: удалить его нельзя, его можно только испортить';
CREATE EXCEPTION E_RIVER_NOT_PRINTED 'Ордер не распечатан: испортить можно только распечатанный ордер';
CREATE EXCEPTION E_RIVER_SPOILED 'Ордер испорчен: испорченный ордер не изменяется';
/* Sealed days of the cash book (KNIGA_DAY): @1 is a day as dd.mm.yyyy. */
CREATE EXCEPTION E_RIVER_SEALED 'Лист кассовой книги за @1 напечатан, день закрыт: его ордера нельзя добавлять, изменять, удалять, отмечать и переставлять. Чтобы исправить день, выберите в журнале «Распечатать день» и укажите причину; исправленный лист печатается с теми же номерами';
CREATE EXCEPTION E_RIVER_SEALED_LATER 'Лист кассовой книги за более поздний день @1 уже напечатан: ордер за @2 не встанет в книгу по порядку дней. Чтобы внести его, распечатайте день @1 («Распечатать день» в журнале)';
CREATE EXCEPTION E_KNIGA_NOT_SEALED 'День @1 не закрыт: его лист кассовой книги не напечатан';
CREATE EXCEPTION E_KNIGA_REASON 'Укажите причину, по которой день распечатывается';


/* ---------------------------------------------------------------------------
   Clients: who pays cash in or receives it, with the texts printed on the
   orders. KLIEN is the client's code, unique in the book and referred to by
   the orders.
   STS, the status of an entry, is common to the three reference books:
   empty - usable in receipt and disbursement orders, '+' receipt orders only,
   '-' disbursement orders only, '#' switched off.
*/
CREATE TABLE S_KLIEN (
    NMR    INTEGER NOT NULL,
    KLIEN  VARCHAR(20),
    NAMEP  VARCHAR(90),
    PRIOT  VARCHAR(90),
    VIDAT  VARCHAR(90),
    PASPO  VARCHAR(90),
    STS    VARCHAR(1),
    VID    VARCHAR(1),
    CONSTRAINT PK_S_KLIEN PRIMARY KEY (NMR),
    /* The program looks for this name in the error text to say "Повтор". */
    CONSTRAINT UNQ$S_KLIEN_KLIEN UNIQUE (KLIEN),
    /* A client without a code cannot be chosen nor referred to. The null case
       is part of the check (instead of NOT NULL) so that a missing and an
       empty code fail alike, with check_constraint. */
    CONSTRAINT CHK_S_KLIEN_KLIEN CHECK (KLIEN IS NOT NULL AND TRIM(KLIEN) <> ''),
    CONSTRAINT CHK_S_KLIEN_STS CHECK (STS IS NULL OR STS IN ('', '+', '-', '#')),
    /* Which kind of client it is, for the cash limit on settlements under one
       contract that binds organizations and entrepreneurs only: 'U' an
       organization, 'I' an individual entrepreneur, 'F' a private person;
       empty or null: not said. */
    CONSTRAINT CHK_S_KLIEN_VID CHECK (VID IS NULL OR VID IN ('', 'U', 'I', 'F'))
);

/* Correspondent accounts, such as 50.01 (synthetic account 50, sub-account
   01). SCHET is unique and referred to by the orders. */
CREATE TABLE S_SCHET (
    NMR    INTEGER NOT NULL,
    SCHET  VARCHAR(5),
    NAMEV  VARCHAR(45),
    STS    VARCHAR(1),
    CONSTRAINT PK_S_SCHET PRIMARY KEY (NMR),
    /* The program looks for this name in the error text to say "Повтор". */
    CONSTRAINT UNQ$S_SCHET_SCHET UNIQUE (SCHET),
    CONSTRAINT CHK_S_SCHET_SCHET CHECK (SCHET IS NOT NULL AND TRIM(SCHET) <> ''),
    CONSTRAINT CHK_S_SCHET_STS CHECK (STS IS NULL OR STS IN ('', '+', '-', '#'))
);

/* Templates of the texts of an order: T 'O' basis (основание),
   T 'P' attachment (приложение). The orders copy the text, they do not refer
   to the template, so templates may be deleted freely. */
CREATE TABLE S_SHABL (
    NMR    INTEGER NOT NULL,
    T      VARCHAR(1),
    SHABL  VARCHAR(90),
    STS    VARCHAR(1),
    CONSTRAINT PK_S_SHABL PRIMARY KEY (NMR),
    CONSTRAINT CHK_S_SHABL_T CHECK (T IS NOT NULL AND T IN ('O', 'P')),
    CONSTRAINT CHK_S_SHABL_SHABL CHECK (SHABL IS NOT NULL AND TRIM(SHABL) <> ''),
    CONSTRAINT CHK_S_SHABL_STS CHECK (STS IS NULL OR STS IN ('', '+', '-', '#'))
);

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


/* ---------------------------------------------------------------------------
   Cash journal: one row per cash order.
     OPER   'd' receipt order (the cash account is debited),
            'k' disbursement order (credited);
     KLIEN  client code, SCHET correspondent account: both optional (an order
            may be written for a person who is not in the book), but when
            given they must exist in their books;
     DATA   document date, DOKU document number (text, normally digits);
     SUMMA  amount;
     NAMEP  "received from" / "pay to" text, OSNOV basis, NDS VAT text,
     PRILO  attachment, PASPO identity document, PRM note;
     STS    mark: 1 marked, 0 not marked;
     KONTR  the contract the money is paid under (settlements with one
            organization or entrepreneur under one contract are limited);
     ZARPL  1: a disbursement of wages or social payments (counted apart in
            the cash book, and its day may exceed the cash limit), else 0;
     PECH   1: the order was printed (from its form or the journal); a
            printed order is never deleted, only spoiled;
     ISPOR  1: the order is spoiled: it keeps its number and stays in the
            journal and the register, and counts in no sum or balance;
     DOKU_TIE  0, except for an order that already shared its kind, year and
            number with another one when the numbering rule below came into
            an older database: there it is the order's own NMR.

   The order's date and kind are required: balances, the cash book and the
   numbering of documents all depend on them, and an order of another kind
   could belong to neither side of the cash book. The amount is required for
   the same reason (a blank order carries 0).

   KLIEN and SCHET are nullable: a foreign key lets a null pass, so an order
   without a client or account can be stored. An empty text would not pass
   (there is no client ''), and the program keeps empty texts as empty texts;
   so the journal's writing procedures store '' as NULL.
*/
CREATE TABLE RIVER (
    NMR    INTEGER NOT NULL,
    OPER   VARCHAR(1) NOT NULL,
    KLIEN  VARCHAR(20),
    SCHET  VARCHAR(5),
    DATA   DATE NOT NULL,
    DOKU   VARCHAR(8),
    SUMMA  D_MONEY NOT NULL,
    NAMEP  VARCHAR(90),
    OSNOV  VARCHAR(90),
    NDS    VARCHAR(20),
    PRILO  VARCHAR(90),
    PASPO  VARCHAR(90),
    PRM    VARCHAR(90),
    STS    INTEGER DEFAULT 0 NOT NULL,
    DOKU_TIE INTEGER DEFAULT 0 NOT NULL,
    KONTR  VARCHAR(45),
    ZARPL  SMALLINT DEFAULT 0 NOT NULL,
    ISPOR  SMALLINT DEFAULT 0 NOT NULL,
    PECH   SMALLINT DEFAULT 0 NOT NULL,
    CONSTRAINT PK_RIVER PRIMARY KEY (NMR),
    CONSTRAINT CHK_RIVER_OPER CHECK (OPER IN ('d', 'k')),
    CONSTRAINT CHK_RIVER_STS CHECK (STS IN (0, 1)),
    CONSTRAINT CHK_RIVER_ZARPL CHECK (ZARPL IN (0, 1)),
    CONSTRAINT CHK_RIVER_ISPOR CHECK (ISPOR IN (0, 1)),
    CONSTRAINT CHK_RIVER_PECH CHECK (PECH IN (0, 1)),
    /* A client or account that orders use cannot be deleted (no delete
       action: the delete fails with foreign_key and the program says
       "Запрет"); a corrected code follows into the orders. */
    CONSTRAINT FK_RIVER_KLIEN FOREIGN KEY (KLIEN)
        REFERENCES S_KLIEN (KLIEN) ON UPDATE CASCADE,
    CONSTRAINT FK_RIVER_SCHET FOREIGN KEY (SCHET)
        REFERENCES S_SCHET (SCHET) ON UPDATE CASCADE
);

/* The journal lists orders by date and, within a date, by record number;
   this index serves the date range and that order at once. */
CREATE INDEX RIVER_DATA_NMR ON RIVER (DATA, NMR);

/* Orders of one kind within a period: the next document number looks at
   one kind in one year, the statements of one kind and the register at one
   kind in a period. The server picks this or the date index by the range. */
CREATE INDEX RIVER_OPER_DATA ON RIVER (OPER, DATA);

/* The numbering rule: one kind of order, one year of its date, one number,
   one order, whichever program or tool writes it. A unique index is the
   server's own guard, safe between workstations whose transactions cannot
   see each other's rows (a trigger looking for an existing row would let
   two uncommitted twins pass). The key joins the kind, the year, the number
   as typed without its surrounding blanks (an order without a number stays
   outside the rule: a null key is never a duplicate) and DOKU_TIE. DOKU_TIE
   is 0 for every order but those that were already duplicates when an
   older database took the rule: they keep their numbers, told apart by
   their own NMR, and the year's numbering audit (RIVER_AUDIT) lists them. */
CREATE UNIQUE INDEX RIVER_NUMBER ON RIVER COMPUTED BY (
    OPER || '/' || EXTRACT(YEAR FROM DATA) || '/' || NULLIF(TRIM(DOKU), '')
    || '/' || DOKU_TIE);

/* The latest date (max(DATA), asked by every report form for its default
   period, and by the list of years) is read from the top of this index. */
CREATE DESCENDING INDEX RIVER_DATA_DESC ON RIVER (DATA);

/* The cash rule on numbers looks for the numbers of one kind and year
   next to an order's number: numbers of up to eight digits padded with
   zeros sort as numbers. */
CREATE INDEX RIVER_NUMBER_ORDER ON RIVER COMPUTED BY (
    OPER || '/' || EXTRACT(YEAR FROM DATA) || '/' || LPAD(TRIM(DOKU), 8, '0'));

/* The cash rule on settlements under one contract sums the orders of one
   client and contract: the key is the client's code and the contract as the
   rule compares them (without surrounding blanks, none as empty). */
CREATE INDEX RIVER_KLIEN_KONTR ON RIVER COMPUTED BY (
    TRIM(KLIEN) || '/' || COALESCE(TRIM(KONTR), ''));

/* ---------------------------------------------------------------------------
   Monthly totals of the cash desk, so that a balance reads a row a month
   rather than every earlier order. MON is the first day of a month, NET what
   the month's orders add to the balance (receipts minus disbursements); the
   total of a month is the sum of its rows.
   A trigger on RIVER only ever inserts rows here (the change an order makes
   to its month), so that workstations saving at once never wait for or
   conflict with one another; now and then the rows of a month are folded
   into one (CASH_TOTAL_FOLD) in a transaction of its own.
   --------------------------------------------------------------------------- */
CREATE SEQUENCE CASH_TOTAL_ID;

CREATE TABLE CASH_TOTAL (
    ID   BIGINT NOT NULL,
    MON  DATE NOT NULL,
    NET  NUMERIC(18,2) NOT NULL,
    CONSTRAINT PK_CASH_TOTAL PRIMARY KEY (ID)
);

CREATE INDEX CASH_TOTAL_MON ON CASH_TOTAL (MON);


/* ---------------------------------------------------------------------------
   The change log: every insert, change and deletion of an order (written by
   the triggers on RIVER, so a change made with any tool is logged) and every
   note of the cash book (a seal, an unseal, a year cleared), one entry each.
     ID       the entry's place in the chain: 1, 2, 3, ... without gaps;
     STAMP    when; HOST the workstation (its address and host name);
     USR      the server's user; PROG the program that wrote it (the client
              process's file);
     KIND     'I' insert, 'U' change, 'D' deletion, or the kind of a note;
     NMR      the order's record number (none for a note);
     DATA     the order's date (its new one; the old one for a deletion), or
              the day of a note;
     ROW_OLD, ROW_NEW  the order before and after (RIVER_ROW_TEXT), or the
              note's text in ROW_NEW;
     HASH     SHA-256 of the previous entry's HASH and of this entry
              (RIVER_LOG_ADD), so that an entry removed or edited breaks
              the chain at that place.
   RIVER_LOG_HEAD is one row: the last entry's ID and HASH, taken and moved
   on under its row lock by each new entry, which fixes the chain's order
   and shows an entry removed from the end. */
CREATE TABLE RIVER_LOG (
    ID      BIGINT NOT NULL,
    STAMP   TIMESTAMP NOT NULL,
    HOST    VARCHAR(300),
    USR     VARCHAR(200),
    PROG    VARCHAR(255),
    KIND    VARCHAR(16) NOT NULL,
    NMR     INTEGER,
    DATA    DATE,
    ROW_OLD VARCHAR(1000),
    ROW_NEW VARCHAR(1000),
    HASH    CHAR(64) NOT NULL,
    CONSTRAINT PK_RIVER_LOG PRIMARY KEY (ID)
);

/* The log of one order, and of one day. */
CREATE INDEX RIVER_LOG_NMR ON RIVER_LOG (NMR);
CREATE INDEX RIVER_LOG_DATA ON RIVER_LOG (DATA);

CREATE TABLE RIVER_LOG_HEAD (
    ONE       SMALLINT NOT NULL,
    LAST_ID   BIGINT NOT NULL,
    LAST_HASH CHAR(64) NOT NULL,
    CONSTRAINT PK_RIVER_LOG_HEAD PRIMARY KEY (ONE),
    CONSTRAINT CHK_RIVER_LOG_HEAD_ONE CHECK (ONE = 1)
);


/* ---------------------------------------------------------------------------
   Requisites of the organization: exactly one row, which always exists.
     SCHET    the cash desk's account as typed, such as 50.01;
     SALDO    opening balance of the cash desk (before every order);
              none counts as 0;
     LIST     the sheet number the cash book starts with; none or 0
              counts as 1;
     L_POLUC  print setting of the disbursement order: '' do not fill in
              the receiver's line, 'a' fill it in;
     L_OSNOV  '+' the cash book prints the basis of each order, '-' not;
     PROGR, VER  the program and data version the database belongs to;
     LIMIT_S  the cash limit (null or 0: none), from the day LIMIT_D;
     K_OSTAT, K_LIMIT, K_DOGOV, K_PASPO, K_NOMER  what saving an order does
              when it breaks a rule of cash handling (0 allow, 1 warn and
              ask, 2 refuse): a day ending below zero, the cash limit
              exceeded, more than the limit per contract with an
              organization or entrepreneur, a disbursement without the
              recipient's identity document, a gap in the numbers or a
              number against the dates.
*/
CREATE TABLE S_OFFIC (
    SCHET    VARCHAR(5),
    NAMEP    VARCHAR(90),
    PODRA    VARCHAR(45),
    KOD_P    VARCHAR(4),
    OKPO     VARCHAR(11),
    RUK_DOL  VARCHAR(20),
    RUK_FIO  VARCHAR(20),
    GLB_FIO  VARCHAR(20),
    BUH_FIO  VARCHAR(20),
    KAS_FIO  VARCHAR(20),
    SALDO    D_MONEY,
    LIST     INTEGER,
    L_POLUC  VARCHAR(1),
    L_OSNOV  VARCHAR(1),
    PROGR    VARCHAR(5),
    VER      DATE,
    LIMIT_S  D_MONEY,
    LIMIT_D  DATE,
    K_OSTAT  SMALLINT DEFAULT 2 NOT NULL,
    K_LIMIT  SMALLINT DEFAULT 1 NOT NULL,
    K_DOGOV  SMALLINT DEFAULT 1 NOT NULL,
    K_PASPO  SMALLINT DEFAULT 1 NOT NULL,
    K_NOMER  SMALLINT DEFAULT 1 NOT NULL,
    CONSTRAINT CHK_S_OFFIC_RULES CHECK (K_OSTAT BETWEEN 0 AND 2 AND K_LIMIT BETWEEN 0 AND 2
        AND K_DOGOV BETWEEN 0 AND 2 AND K_PASPO BETWEEN 0 AND 2 AND K_NOMER BETWEEN 0 AND 2)
);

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

/* The requisites are one row: the program reads "the first row" and updates
   without a key, so a second row is refused. */
SET TERM ^ ;

/* Only an order that keeps the kind, year and number it shared before the
   rule keeps its tie: a new order, or one that takes another kind, year or
   number, is bound by the rule like any other. An explicit change of the tie
   (RIVER_CHNMR moves it with the order's contents) is left as written. */
CREATE TRIGGER RIVER_NUMBER_TIE FOR RIVER
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
    IF (INSERTING) THEN
        NEW.DOKU_TIE = 0;
    ELSE IF (NEW.DOKU_TIE = OLD.DOKU_TIE AND NEW.DOKU_TIE <> 0
             AND (NEW.OPER IS DISTINCT FROM OLD.OPER
                  OR EXTRACT(YEAR FROM NEW.DATA)
                     IS DISTINCT FROM EXTRACT(YEAR FROM OLD.DATA)
                  OR NULLIF(TRIM(NEW.DOKU), '')
                     IS DISTINCT FROM NULLIF(TRIM(OLD.DOKU), ''))) THEN
        NEW.DOKU_TIE = 0;
END^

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
    /* Printing an order of a sealed day again marks it printed (RIVER_PECH). */
    IF (UPDATING AND RDB$GET_CONTEXT('USER_TRANSACTION', 'RIVER_PECH') = '1') THEN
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

CREATE TRIGGER S_OFFIC_ONE_ROW FOR S_OFFIC
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (EXISTS (SELECT 1 FROM S_OFFIC)) THEN
        EXCEPTION E_S_OFFIC_ONE_ROW;
END^

SET TERM ; ^

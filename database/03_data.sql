/*
  The one row of the organization's requisites of a new cash database.

  PROGR and VER tie the database to the program: river refuses a database of
  another program or of another data version.
  Requisites start empty and the opening balance at 0; the user fills them in.
  LIST 1: the cash book starts with sheet 1.
  L_POLUC '': the disbursement order leaves the receiver's line blank
  ("не заполнять"; 'a' would fill it in).
  L_OSNOV '-': the cash book does not print the basis ("не выводить";
  '+' would print it).
  No cash limit; a day ending below zero is refused, the other rules of cash
  handling warned about (the column defaults).
*/
INSERT INTO S_OFFIC (SCHET, NAMEP, PODRA, KOD_P, OKPO, RUK_DOL, RUK_FIO,
                     GLB_FIO, BUH_FIO, KAS_FIO, SALDO, LIST, L_POLUC,
                     L_OSNOV, PROGR, VER)
    VALUES ('', '', '', '', '', '', '', '', '', '', 0, 1, '', '-',
            'river', DATE '2026-12-15');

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

/* The change log starts empty: the first entry follows a hash of zeros. */
INSERT INTO RIVER_LOG_HEAD (ONE, LAST_ID, LAST_HASH)
    VALUES (1, 0, '0000000000000000000000000000000000000000000000000000000000000000');

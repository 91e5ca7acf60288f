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
*/
INSERT INTO S_OFFIC (SCHET, NAMEP, PODRA, KOD_P, OKPO, RUK_DOL, RUK_FIO,
                     GLB_FIO, BUH_FIO, KAS_FIO, SALDO, LIST, L_POLUC,
                     L_OSNOV, PROGR, VER)
    VALUES ('', '', '', '', '', '', '', '', '', '', 0, 1, '', '-',
            'river', DATE '2026-12-13');

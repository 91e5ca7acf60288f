/* A small believable set of data for a demo installation: the organization's
   requisites, clients, accounts, templates and a month of orders ending today.
   Run once against a fresh cash database (scripts/run does). */

EXECUTE PROCEDURE S_OFFIC_UPD ('50.01', 'ООО «Северная река»', 'Бухгалтерия', '0001', '12345678', 'Директор',
    'Воронов А. П.', 'Лебедева Н. С.', 'Лебедева Н. С.', 'Соколова Е. В.', 15000.00, 1, '+', '-', 'river', DATE '2026-12-15');

EXECUTE PROCEDURE S_SCHET_INS (GEN_ID(ENTITY_ID, 1), '50.01', 'Касса организации', '');
EXECUTE PROCEDURE S_SCHET_INS (GEN_ID(ENTITY_ID, 1), '51', 'Расчётные счета', '');
EXECUTE PROCEDURE S_SCHET_INS (GEN_ID(ENTITY_ID, 1), '62.01', 'Расчёты с покупателями', '+');
EXECUTE PROCEDURE S_SCHET_INS (GEN_ID(ENTITY_ID, 1), '70', 'Расчёты с персоналом по оплате труда', '-');
EXECUTE PROCEDURE S_SCHET_INS (GEN_ID(ENTITY_ID, 1), '71.01', 'Расчёты с подотчётными лицами', '');
EXECUTE PROCEDURE S_SCHET_INS (GEN_ID(ENTITY_ID, 1), '90.01', 'Выручка', '+');

EXECUTE PROCEDURE S_KLIEN_INS (GEN_ID(ENTITY_ID, 1), 'БАНК', 'ПАО «Волжский банк»', 'ПАО «Волжский банк»',
    'ПАО «Волжский банк»', '', '', 'U');
EXECUTE PROCEDURE S_KLIEN_INS (GEN_ID(ENTITY_ID, 1), 'ИВАНОВ', 'Иванов Сергей Петрович', 'Иванова Сергея Петровича',
    'Иванову Сергею Петровичу', 'паспорт 28 04 № 512345, выдан ОВД г. Твери 12.03.2005', '', 'F');
EXECUTE PROCEDURE S_KLIEN_INS (GEN_ID(ENTITY_ID, 1), 'ПЕТРОВА', 'Петрова Анна Викторовна', 'Петровой Анны Викторовны',
    'Петровой Анне Викторовне', 'паспорт 28 07 № 634512, выдан УФМС г. Твери 02.11.2009', '', 'F');
EXECUTE PROCEDURE S_KLIEN_INS (GEN_ID(ENTITY_ID, 1), 'ЛАДА', 'ООО «Лада-Сервис»', 'ООО «Лада-Сервис»',
    'ООО «Лада-Сервис»', '', '+', 'U');
EXECUTE PROCEDURE S_KLIEN_INS (GEN_ID(ENTITY_ID, 1), 'СОКОЛОВА', 'Соколова Елена Васильевна', 'Соколовой Елены Васильевны',
    'Соколовой Елене Васильевне', 'паспорт 28 01 № 100200, выдан ОВД г. Твери 15.06.2001', '', 'F');

EXECUTE PROCEDURE S_SHABL_INS (GEN_ID(ENTITY_ID, 1), 'O', 'Получено с расчётного счёта', '+');
EXECUTE PROCEDURE S_SHABL_INS (GEN_ID(ENTITY_ID, 1), 'O', 'Выручка от реализации услуг', '+');
EXECUTE PROCEDURE S_SHABL_INS (GEN_ID(ENTITY_ID, 1), 'O', 'Возврат неиспользованного аванса', '+');
EXECUTE PROCEDURE S_SHABL_INS (GEN_ID(ENTITY_ID, 1), 'O', 'Выдано под отчёт на хозяйственные нужды', '-');
EXECUTE PROCEDURE S_SHABL_INS (GEN_ID(ENTITY_ID, 1), 'O', 'Выплата заработной платы', '-');
EXECUTE PROCEDURE S_SHABL_INS (GEN_ID(ENTITY_ID, 1), 'O', 'Сдано в банк', '-');
EXECUTE PROCEDURE S_SHABL_INS (GEN_ID(ENTITY_ID, 1), 'P', 'Авансовый отчёт', '');
EXECUTE PROCEDURE S_SHABL_INS (GEN_ID(ENTITY_ID, 1), 'P', 'Платёжная ведомость', '-');
EXECUTE PROCEDURE S_SHABL_INS (GEN_ID(ENTITY_ID, 1), 'P', 'Чек № ', '+');

SET TERM ^;
/* Five days of December of the year before, so that "Сервис → Закрытие года" has a year to
   archive and a balance to carry: takings in, and the surplus to the bank. */
EXECUTE BLOCK AS
    DECLARE d DATE;
    DECLARE n INTEGER = 0;
BEGIN
    d = CAST((EXTRACT(YEAR FROM CURRENT_DATE) - 1) || '-12-01' AS DATE);
    WHILE (n < 5) DO
    BEGIN
        n = n + 1;
        EXECUTE PROCEDURE RIVER_INS (GEN_ID(ENTITY_ID, 1), 'd', 'ЛАДА', '90.01', :d, :n,
            2100 + 75 * :n, 'ООО «Лада-Сервис»', 'Выручка от реализации услуг',
            'в т.ч. НДС 20%', 'Чек № ' || (40 + :n), '', '', 0);
        IF (MOD(:n, 2) = 0) THEN
            EXECUTE PROCEDURE RIVER_INS (GEN_ID(ENTITY_ID, 1), 'k', 'БАНК', '51', :d, :n / 2, 3000,
                'ПАО «Волжский банк»', 'Сдано в банк', 'Без налога (НДС)', '', '', 'инкассация', 1);
        d = d + 1;
    END
END^

/* Thirty days up to today: cash from the bank and takings come in, advances and pay go out,
   and the day's surplus goes back to the bank on Fridays. */
EXECUTE BLOCK AS
    DECLARE d DATE;
    DECLARE i INTEGER = 0;
    DECLARE nd INTEGER = 0;
    DECLARE nk INTEGER = 0;
BEGIN
    d = CURRENT_DATE - 29;
    /* Numbered through each year: on from the orders of that year already there. */
    SELECT COUNT(IIF(OPER = 'd', 1, NULL)), COUNT(IIF(OPER = 'k', 1, NULL)) FROM RIVER
        WHERE EXTRACT(YEAR FROM DATA) = EXTRACT(YEAR FROM :d)
        INTO :nd, :nk;
    WHILE (d <= CURRENT_DATE) DO
    BEGIN
        IF (EXTRACT(MONTH FROM d) = 1 AND EXTRACT(DAY FROM d) = 1) THEN
        BEGIN
            nd = 0;
            nk = 0;
        END
        IF (EXTRACT(WEEKDAY FROM d) BETWEEN 1 AND 5) THEN
        BEGIN
            nd = nd + 1;
            EXECUTE PROCEDURE RIVER_INS (GEN_ID(ENTITY_ID, 1), 'd', 'ЛАДА', '90.01', :d, :nd,
                1200 + MOD(:i * 137, 900) + 0.5, 'ООО «Лада-Сервис»', 'Выручка от реализации услуг',
                'в т.ч. НДС 20%', 'Чек № ' || (100 + :i), '', '', 0);
            i = i + 1;
            IF (MOD(:i, 3) = 0) THEN
            BEGIN
                nk = nk + 1;
                EXECUTE PROCEDURE RIVER_INS (GEN_ID(ENTITY_ID, 1), 'k', 'ИВАНОВ', '71.01', :d, :nk,
                    500 + MOD(:i * 53, 400), 'Иванову Сергею Петровичу', 'Выдано под отчёт на хозяйственные нужды',
                    'Без налога (НДС)', 'Авансовый отчёт', 'паспорт 28 04 № 512345, выдан ОВД г. Твери 12.03.2005', '', 0);
            END
            IF (EXTRACT(WEEKDAY FROM d) = 5) THEN
            BEGIN
                nk = nk + 1;
                EXECUTE PROCEDURE RIVER_INS (GEN_ID(ENTITY_ID, 1), 'k', 'БАНК', '51', :d, :nk, 3000,
                    'ПАО «Волжский банк»', 'Сдано в банк', 'Без налога (НДС)', '', '', 'инкассация', 1);
            END
            IF (EXTRACT(DAY FROM d) IN (5, 20)) THEN
            BEGIN
                nk = nk + 1;
                EXECUTE PROCEDURE RIVER_INS (GEN_ID(ENTITY_ID, 1), 'k', 'ПЕТРОВА', '70', :d, :nk, 18750.25,
                    'Петровой Анне Викторовне', 'Выплата заработной платы', 'Без налога (НДС)', 'Платёжная ведомость',
                    'паспорт 28 07 № 634512, выдан УФМС г. Твери 02.11.2009', '', 0);
                nd = nd + 1;
                EXECUTE PROCEDURE RIVER_INS (GEN_ID(ENTITY_ID, 1), 'd', 'БАНК', '51', :d, :nd, 20000,
                    'ПАО «Волжский банк»', 'Получено с расчётного счёта', 'Без налога (НДС)', 'Чек № 4471', '', '', 0);
            END
        END
        d = d + 1;
    END
END^
SET TERM ;^
COMMIT;

/* The cashier prints each order as it is written: the orders before today are printed. One
   receipt of a week ago was written wrongly and spoiled; it stays in the journal struck
   through, and a new one was written in its place. */
UPDATE RIVER SET PECH = 1 WHERE DATA < CURRENT_DATE;
SET TERM ^;
EXECUTE BLOCK AS
    DECLARE n INTEGER;
    DECLARE d DATE;
    DECLARE nd INTEGER;
BEGIN
    SELECT FIRST 1 NMR, DATA FROM RIVER WHERE OPER = 'd' AND DATA <= CURRENT_DATE - 7
        ORDER BY DATA DESC, NMR DESC INTO :n, :d;
    EXECUTE PROCEDURE RIVER_ISPOR (:n);
    SELECT DOKU FROM RIVER_NEXT('d', :d) INTO :nd;
    EXECUTE PROCEDURE RIVER_INS (GEN_ID(ENTITY_ID, 1), 'd', 'ЛАДА', '90.01', :d, :nd, 1450.5,
        'ООО «Лада-Сервис»', 'Выручка от реализации услуг', 'в т.ч. НДС 20%', 'Чек № 777', '',
        'взамен испорченного', 0);
    EXECUTE PROCEDURE RIVER_PECH ((SELECT MAX(NMR) FROM RIVER));
END^
SET TERM ;^
COMMIT;

/* The cash book's insert sheets were printed up to a week ago: those days are sealed, one
   sheet each from sheet 1 (a demo day fits one sheet); the last week is open. */
SET TERM ^;
EXECUTE BLOCK AS
DECLARE d DATE;
DECLARE list INTEGER = 1;
BEGIN
    FOR SELECT DISTINCT DATA FROM RIVER WHERE DATA <= CURRENT_DATE - 7 ORDER BY DATA INTO :d DO
    BEGIN
        EXECUTE PROCEDURE KNIGA_SEAL (:d, :list, 1);
        list = list + 1;
    END
END^
SET TERM ;^
COMMIT;

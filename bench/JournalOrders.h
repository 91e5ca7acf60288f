#pragma once

// The journal of the benchmarks that open it: a fresh cash database holding 100,000 orders of
// ten years, and the select the journal opens with every parameter null.

#include "BenchSupport.h"

#include <QString>

namespace qor::bench {

constexpr int kJournalOrders = 100000;
constexpr const char* kJournalSelect
    = "select * from RIVER_SEL(:DF_, :DT_, :KLIEN_, :SCHET_, :STS_)";

struct JournalOrders : FreshDatabase
{
    // Fills the books and the journal on the server in one block: 50 clients, 20 accounts,
    // and orders spread evenly over ten years with texts of a believable length.
    JournalOrders()
    {
        exec(QStringLiteral(
            "execute block as declare i integer = 0; begin "
            "while (i < 50) do begin "
            "  insert into S_KLIEN (NMR, KLIEN, NAMEP, PRIOT, VIDAT, PASPO, STS) values "
            "(gen_id(ENTITY_ID, 1), "
            "  'К' || (100 + :i), 'ООО «Клиент номер ' || :i || '»', 'Иванова Мария Петровна', "
            "'Петрову Ивану Сергеевичу', "
            "  'паспорт 45 03 № 123456, выдан ОВД Тверского района', ''); i = i + 1; end "
            "i = 0; while (i < 20) do begin "
            "  insert into S_SCHET (NMR, SCHET, NAMEV, STS) values (gen_id(ENTITY_ID, 1), '7' || "
            "(10 + :i) || '.1', "
            "  'Расчёты с подотчётными лицами ' || :i, ''); i = i + 1; end "
            "i = 0; while (i < %1) do begin "
            "  insert into RIVER (NMR, OPER, KLIEN, SCHET, DATA, DOKU, SUMMA, NAMEP, OSNOV, NDS, "
            "PRILO, PASPO, PRM, STS) "
            "  values (gen_id(ENTITY_ID, 1), iif(mod(:i, 3) = 0, 'k', 'd'), 'К' || (100 + mod(:i, "
            "50)), "
            "  '7' || (10 + mod(:i, 20)) || '.1', dateadd(day, :i * 3652 / %1, date '2015-01-01'), "
            ":i + 1, "
            "  100 + mod(:i * 37, 100000) / 100.0, 'ООО «Клиент номер ' || mod(:i, 50) || '»', "
            "  'Возврат неиспользованного аванса по командировке', 'Без налога (НДС)', "
            "  'Авансовый отчёт № ' || :i, 'паспорт 45 03 № 123456', '', mod(:i, 2)); i = i + 1; "
            "end "
            "end")
                 .arg(kJournalOrders));
        foldTotals();
    }
};

} // namespace qor::bench

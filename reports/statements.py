#!/usr/bin/env python3
"""Writes the statement templates (ведомости) of the reports folder from one table.

The statements share one pattern: the organization, the title, the period (or a note that the
period was given the wrong way round), the filter line where the form has one, the opening
balance where the dataset gives it, the column heads, the rows (grouped, or one line per group
in a summary form), the totals per group and the grand total, the closing balance, the time of
printing and the sheet numbers. Run it after changing the table or the pattern:

    python3 reports/statements.py

and commit the templates it writes together with it.
"""
from pathlib import Path
from xml.sax.saxutils import escape

WIDTH = 187
MONEY = "### ### ##0.00"

# The period as the title states it, from the text variables DF_ and DT_ ("dd.mm.yyyy", blanks
# when empty). A start after the end is no period at all: the title says so instead.
def key(v):
    return f"Copy({v}, 7, 4) + Copy({v}, 4, 2) + Copy({v}, 1, 2)"

# An empty date is the blank pattern "    .   .    ": its day is blank.
def empty(v):
    return f"Trim(Copy({v}, 1, 2)) = ''"

PERIOD = (f"IIF({empty('DF_')} and {empty('DT_')}, 'за все время', "
          f"IIF({empty('DT_')}, 'с ' + DF_, IIF({empty('DF_')}, 'по ' + DT_, "
          f"IIF({key('DF_')} > {key('DT_')}, "
          "'период задан неверно: начало ' + DF_ + ' позже конца ' + DT_, "
          "'за период с ' + DF_ + ' по ' + DT_))))")
# The filter of the short form, "/ client,account /": shown only when something was chosen.
FILTER = "IIF(FLT_ = '/ , /', '', 'Отбор (клиент, к/сч): ' + FLT_)"


def money(expr):
    return f"[FormatFloat('{MONEY}', {expr})]"


def text(left, top, width, height, body, **attrs):
    a = f'left="{left:g}" top="{top:g}" width="{width:g}" height="{height:g}"'
    for k, v in attrs.items():
        a += f' {k}="{v}"'
    return f"      <text {a}>{escape(body)}</text>"


class Col:
    def __init__(self, head, width, value, align="left", grow=False, total=None):
        self.head, self.width, self.value, self.align = head, width, value, align
        self.grow, self.total = grow, total


def widened(c, by):
    return Col(c.head, c.width + by, c.value, c.align, True, c.total)


def merged(cols, values):
    """The cells of a row: a None value widens the cell before it, and a row that starts with
    None starts with its first label, so that a label spans the columns it stands over."""
    cells = []
    for c, v in zip(cols, values):
        if v is None and cells:
            cells[-1][0] = widened(cells[-1][0], c.width)
        else:
            cells.append([c, v])
    if len(cells) > 1 and cells[0][1] is None:
        cells[1][0] = widened(cells[1][0], cells[0][0].width)
        del cells[0]
    return [c for c, _ in cells], ["" if v is None else v for _, v in cells]


def columns_xml(cols, top, height, values, bold=False, frame=True, fill=None, stretch=True):
    if any(v is None for v in values):
        cols, values = merged(cols, values)
    out, x = [], 0.0
    for c, v in zip(cols, values):
        if not frame and not v:
            # An empty cell without a frame draws nothing: the column stays blank.
            x += c.width
            continue
        attrs = {}
        if bold:
            attrs["bold"] = "true"
        if frame:
            attrs["frame"] = "all"
        # Every framed cell of a row reaches the row's bottom, whichever of them grows, so
        # that the frames stay closed around wrapped texts.
        if frame and stretch:
            attrs["stretch"] = "band"
        elif v is not None and v is not c.head and c.grow:
            attrs["stretch"] = "grow"
        attrs["align"] = c.align if v is not c.head else "center"
        if v is c.head:
            attrs["valign"] = "center"
            if fill:
                attrs["fill"] = fill
        out.append(text(x, top, c.width, height, v or "", **attrs))
        x += c.width
    assert abs(x - WIDTH) < 0.01, (x, [c.head for c in cols])
    return out


def caption(title):
    """The report's caption (the title of the HTML export): the title without its side of
    the cash desk, which the program fills in."""
    return title.replace(" по [OPER_] кассы [[Дт]", "").replace(" по [OPER_] кассы [[Кт]", "")


def template(s):
    ds = s["dataset"]
    cols = s["columns"]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f"<!-- {s['comment']}",
             "     Written by statements.py: change the table there, not this file. -->",
             f'<report version="1" title="{escape(caption(s["title"]))}" font="Arial" fontSize="8">',
             '  <page paper="A4" orientation="portrait" left="15" top="10" right="8" bottom="10">',
             ""]
    # Title
    title = [text(0, 0, WIDTH, 4, '[frxS_OFFIC."NAMEP"]', name="org", size="7", stretch="grow"),
             text(0, 5, WIDTH, 6, s["title"], name="title", size="12", bold="true",
                  align="center", stretch="grow"),
             text(0, 12, WIDTH, 4.5, f"[{PERIOD}]", name="period", align="center")]
    y = 17.0
    if s.get("filter"):
        title.append(text(0, y, WIDTH, 4.5, f"[{FILTER}]", name="filter", align="center"))
        y += 5
    if s.get("saldo"):
        title.append(text(0, y, 140, 5, "Остаток на начало периода", name="saldoFLabel",
                          bold="true", align="right"))
        title.append(text(140, y, 47, 5, money('frxPR_SALDO."SALDO_F"'), name="saldoF",
                          bold="true", align="right"))
        y += 5.5
    lines.append(f'    <band type="reportTitle" name="Title" height="{y + 1:g}">')
    lines += title
    lines += ["    </band>", ""]
    # Column heads
    lines.append('    <band type="columnHeader" name="Columns" height="9">')
    lines += columns_xml(cols, 0, 9, [c.head for c in cols], fill="#e8e8e8")
    lines += ["    </band>", ""]
    # Groups
    group = s.get("group")
    summary_form = s.get("summary", False)
    if group and not summary_form:
        lines.append(f'    <band type="groupHeader" name="Group" height="5.5" '
                     f'condition="{escape(group["condition"], {chr(34): "&quot;"})}">')
        lines.append(text(0, 0.5, WIDTH, 5, f"[{group['caption']}]", name="groupCaption",
                          bold="true", stretch="grow"))
        lines += ["    </band>", ""]
    elif group:
        lines.append(f'    <band type="groupHeader" name="Group" height="0" '
                     f'condition="{escape(group["condition"], {chr(34): "&quot;"})}">')
        lines += ["    </band>", ""]
    # Rows: in a summary form they are counted, not printed (a band of no height).
    sort = f' sort="{escape(s["sort"], {chr(34): "&quot;"})}"' if s.get("sort") else ""
    if summary_form:
        lines.append(f'    <band type="masterData" name="Rows" dataset="{ds}" height="0"{sort}>')
    else:
        lines.append(f'    <band type="masterData" name="Rows" dataset="{ds}" height="5"{sort}>')
        lines += columns_xml(cols, 0, 5, [c.value for c in cols])
    lines += ["    </band>", ""]
    detail = s.get("detail")
    if detail:
        lines.append(f'    <band type="detailData" name="Detail" dataset="{detail["dataset"]}" '
                     'height="4.5">')
        lines += columns_xml(cols, 0, 4.5, detail["values"], frame=False)
        lines += ["    </band>", ""]
    if group:
        # The footer: the group's line in a summary form, its totals otherwise.
        lines.append('    <band type="groupFooter" name="GroupTotal" height="5.5">')
        values = group["footer"](cols)
        lines += columns_xml(cols, 0, 5, values, bold=not summary_form)
        lines += ["    </band>", ""]
    # Grand total
    total = [None] * len(cols)
    total[0] = "Итого"
    for i, c in enumerate(cols):
        if c.total:
            total[i] = money(f"SUM({c.total}, Rows)")
    if s.get("count_col") is not None:
        total[s["count_col"]] = "[COUNT(Rows)]"
    y = 0.5
    # Not stretched to the band: the summary holds more lines under the totals.
    summ = columns_xml(cols, y, 5.5, total, bold=True, stretch=False)
    y += 6.5
    if s.get("saldo"):
        summ.append(text(0, y, 140, 5, "Остаток на конец периода", name="saldoTLabel",
                         bold="true", align="right"))
        summ.append(text(140, y, 47, 5, money('frxPR_SALDO."SALDO_T"'), name="saldoT",
                         bold="true", align="right"))
        y += 6
    summ.append(text(0, y, WIDTH, 4, "Отпечатано [FormatDateTime('dd.mm.yyyy hh:nn', "
                     "frxCurrentTime.\"CURRENTTIME\")]", name="printed", size="7",
                     align="right"))
    lines.append(f'    <band type="reportSummary" name="Totals" height="{y + 5:g}">')
    lines += summ
    lines += ["    </band>", ""]
    lines.append('    <band type="pageFooter" name="Foot" height="5">')
    lines.append(text(0, 0, WIDTH, 4, "Лист [Page] из [TotalPages]", size="7", align="right"))
    lines += ["    </band>", "  </page>", "</report>", ""]
    return "\n".join(lines)


R = "frxPR_RASH"


def rash(kind, side):
    """The five statements of one side over PR_RASH: by day, by client, by basis."""
    word = {"d": "Дт", "k": "Кт"}[side]
    who = {"d": "От кого получено", "k": "Кому выдано"}[side]
    what = {"d": "поступлений", "k": "выдач"}[side]
    row = [Col("№", 8, "[Line]", "right"),
           Col("Дата", 17, f"[FormatDateTime('dd.mm.yyyy', {R}.\"DATA\")]", "center"),
           Col("№ док.", 14, f'[{R}."DOKU"]', "center"),
           Col(who, 60, f'[{R}."KLIEN_NAMEP"]', grow=True),
           Col("к/сч", 13, f'[{R}."SCHET"]', "center"),
           Col("Основание", 47, f'[{R}."OSNOV"]', grow=True),
           Col("Сумма, руб. коп.", 28, money(f'{R}."SUMMA"'), "right",
               total=f'{R}."SUMMA"')]
    def detail_footer(label):
        return lambda cols: [None, None, None, f"{label} (ордеров: [COUNT()])", None, None,
                             money(f'SUM({R}."SUMMA")')]
    common = dict(dataset=R, filter=True)
    if kind == "dat":
        return dict(common, title=f"Ведомость {what} по дням по [OPER_] кассы [[{word}]",
                    comment=f"Statement of the {'receipts' if side == 'd' else 'disbursements'} "
                            "by day (frxPR_RASH, OPER_ " + side + ").",
                    columns=row,
                    group=dict(condition=f'{R}."DATA"',
                               caption=f"FormatDateTime('dd.mm.yyyy', {R}.\"DATA\")",
                               footer=detail_footer("Итого за день")))
    field = {"klien": "KLIEN_NAMEP", "osnov": "OSNOV"}[kind]
    by = {"klien": "клиентам", "osnov": "основаниям"}[kind]
    none = {"klien": "(клиент не указан)", "osnov": "(основание не указано)"}[kind]
    # A client's orders are gathered by the client's code where the dataset finds one, under
    # the name of the client's card; orders of no client by their name.
    if kind == "klien":
        field = "KLIEN_GROUP"
        key = f'{R}."KLIEN_GROUP" + \'|\' + {R}."KLIEN"'
    else:
        key = f'{R}."{field}"'
    caption = f"IIF(Trim({R}.\"{field}\") = '', '{none}', {R}.\"{field}\")"
    base = dict(common, sort=key,
                comment=f"Statement of the {'receipts' if side == 'd' else 'disbursements'} "
                        f"by {'client' if kind == 'klien' else 'basis'}"
                        " (frxPR_RASH, OPER_ " + side + "), rows gathered by the "
                        f"{'client' if kind == 'klien' else 'basis'}.")
    if kind == "klien":
        grouped_row = [c for c in row]
    else:
        grouped_row = row
    full = dict(base, title=f"Ведомость {what} по {by} по [OPER_] кассы [[{word}]",
                columns=grouped_row,
                group=dict(condition=key, caption=caption, footer=detail_footer("Итого")))
    head = {"klien": who, "osnov": "Основание"}[kind]
    sv_cols = [Col(head, 131, None, grow=True), Col("Ордеров", 22, None, "right", ),
               Col("Сумма, руб. коп.", 34, None, "right", total=f'{R}."SUMMA"')]
    summary = dict(base, title=f"Сводная ведомость {what} по {by} по [OPER_] кассы [[{word}]",
                   comment=base["comment"].replace("Statement", "Summary statement"),
                   columns=sv_cols, summary=True, count_col=1,
                   group=dict(condition=key, caption=caption,
                              footer=lambda cols: [f"[{caption}]", "[COUNT()]",
                                                   money(f'SUM({R}."SUMMA")')]))
    return full, summary


O = "frxPR_OPERA"
opera = dict(
    dataset=O, saldo=True,
    title="Ведомость операций по кассе",
    comment="Statement of operations: the period's orders in journal order (frxPR_OPERA) "
            "between the opening and closing balance of the cash desk (frxPR_SALDO).",
    # The day stands in its group's heading: a row names its document by number alone.
    columns=[Col("№ док.", 15, f'[{O}."DOKU"]', "center"),
             Col("От кого получено / кому выдано", 57, f'[{O}."KLIEN_NAMEP"]', grow=True),
             Col("к/сч", 12, f'[{O}."SCHET"]', "center"),
             Col("Основание", 51, f'[{O}."OSNOV"]', grow=True),
             Col("Приход, руб. коп.", 26, money(f'{O}."DT"'), "right", total=f'{O}."DT"'),
             Col("Расход, руб. коп.", 26, money(f'{O}."KT"'), "right", total=f'{O}."KT"')],
    group=dict(condition=f'{O}."DATA"', caption=f"FormatDateTime('dd.mm.yyyy', {O}.\"DATA\")",
               footer=lambda cols: [None, "Итого за день (ордеров: [COUNT()])", None, None,
                                    money(f'SUM({O}."DT")'), money(f'SUM({O}."KT")')]))

B = "frxPR_OBORO"
oboro = dict(
    dataset=B, saldo=True,
    title="Оборотная ведомость по кассе",
    comment="Turnover statement: receipts (debit) and disbursements (credit) of the period per "
            "correspondent account (frxPR_OBORO), between the opening and closing balance "
            "(frxPR_SALDO).",
    columns=[Col("к/сч", 16, f"[IIF(Trim({B}.\"SCHET\") = '', '—', {B}.\"SCHET\")]", "center"),
             Col("Наименование счета", 111,
                 f"[IIF(Trim({B}.\"SCHET\") = '', '(счет не указан)', {B}.\"SCHET_NAMEV\")]",
                 grow=True),
             Col("Дебет (приход), руб. коп.", 30, money(f'{B}."DEBIT"'), "right",
                 total=f'{B}."DEBIT"'),
             Col("Кредит (расход), руб. коп.", 30, money(f'{B}."CREDIT"'), "right",
                 total=f'{B}."CREDIT"')])

S = "frxPR_SCHET"
D = "frxPR_SCHET_DET"
schet_cols = [
    Col("к/сч", 13, f"[IIF(Trim({S}.\"SCHET\") = '', '—', {S}.\"SCHET\")]", "center"),
    Col("Клиент", 54, f"[IIF(Trim({S}.\"KLIEN\") = '', '(клиент не указан)', "
                      f"{S}.\"KLIEN\" + ' ' + {S}.\"KLNAP\")]", grow=True),
    Col("Сальдо на начало, Дт", 20, money(f'{S}."SLD_D"'), "right", total=f'{S}."SLD_D"'),
    Col("Сальдо на начало, Кт", 20, money(f'{S}."SLD_K"'), "right", total=f'{S}."SLD_K"'),
    Col("Оборот, Дт (приход)", 20, money(f'{S}."SUM_D"'), "right", total=f'{S}."SUM_D"'),
    Col("Оборот, Кт (расход)", 20, money(f'{S}."SUM_K"'), "right", total=f'{S}."SUM_K"'),
    Col("Сальдо на конец, Дт", 20, money(f'{S}."ITG_D"'), "right", total=f'{S}."ITG_D"'),
    Col("Сальдо на конец, Кт", 20, money(f'{S}."ITG_K"'), "right", total=f'{S}."ITG_K"')]


def schet_footer(cols):
    return ["", "Итого по счету [IIF(Trim(frxPR_SCHET.\"SCHET\") = '', '—', "
                "frxPR_SCHET.\"SCHET\")]"] + [money(f"SUM({c.total})") for c in cols[2:]]


schet = dict(
    dataset=S, filter=True,
    title="Ведомость по корреспондирующим счетам",
    comment="Statement by correspondent account: per account and client the balance before the "
            "period, the period's turnover and the balance after it (frxPR_SCHET), each with "
            "its orders (frxPR_SCHET_DET), totals per account.",
    columns=schet_cols,
    detail=dict(dataset=D, values=[
        "", f"[IIF({D}.\"OPER\" = 'd', 'ПКО', 'РКО')] № [{D}.\"DOKU\"] от "
            f"[FormatDateTime('dd.mm.yyyy', {D}.\"DATA\")]", None, None,
        money(f'{D}."SUM_D"'), money(f'{D}."SUM_K"'), "", ""]),
    group=dict(condition=f'{S}."SCHET"',
               caption=f"'Счет ' + IIF(Trim({S}.\"SCHET\") = '', '(не указан)', {S}.\"SCHET\")",
               footer=schet_footer))
schet_sv = dict(schet, title="Сводная ведомость по корреспондирующим счетам",
                comment="Summary statement by correspondent account: per account and client "
                        "the balances and the turnover of the period (frxPR_SCHET), totals per "
                        "account.")
del schet_sv["detail"]

TABLE = {"pr_opera": opera, "pr_oboro": oboro, "pr_schet": schet, "pr_schet_sv": schet_sv}
for side in "dk":
    TABLE[f"pr_dat_{side}"] = rash("dat", side)
    for kind in ("klien", "osnov"):
        full, summary = rash(kind, side)
        TABLE[f"pr_{kind}_{side}"] = full
        TABLE[f"pr_{kind}_{side}_sv"] = summary

if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    for code, statement in sorted(TABLE.items()):
        (here / f"{code}.fr3").write_text(template(statement), encoding="utf-8")
        print(code)

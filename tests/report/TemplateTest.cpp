// Reading template files: the structure a good file gives, and the error with its line
// that each kind of broken file gives.

#include "report/Template.h"

#include "ReportSupport.h"
#include "report/ReportError.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qor;
using namespace qor::report;

// Reads one template that uses most attributes and checks what each becomes in ReportTemplate,
// including values taken from the <report> element and names made up for bands and objects that
// have none.
TEST(Template, ReadsPageBandsAndObjects)
{
    const QByteArray xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" font="Verdana" fontSize="9">
  <variables>
    <variable name="DF_" value="'01.01.2024'"/>
  </variables>
  <page paper="A5" orientation="landscape" left="15" top="12" right="8" bottom="6">
    <band type="pageFooter" height="6" onLastPage="false" underData="true"/>
    <band type="reportTitle" name="Title" height="20">
      <text name="Caption" left="0" top="2" width="100" height="8" size="14" bold="true" align="center"
            valign="bottom" frame="left, bottom" frameWidth="0.5" fill="#ffff00" wrap="false">Касса за [DF_]</text>
      <line x1="0" y1="19" x2="190" y2="19" lineWidth="0.3" stretch="band"/>
    </band>
    <band type="groupHeader" name="ByDay" height="6" condition="frxSALES.DATA" newPage="true"/>
    <band type="groupHeader" name="ByClient" height="6" condition="frxSALES.CLIENT"/>
    <band type="masterData" name="Rows" dataset="frxSALES" height="5" visible="frxSALES.AMOUNT &gt; 0">
      <text name="Sum" left="150" top="0" width="40" height="5" format="### ##0.00" stretch="grow">[frxSALES."AMOUNT"]</text>
      <rect name="Box" left="0" top="0" width="190" height="5" fill="silver" lineWidth="0"/>
    </band>
    <band type="detailData" name="Items" dataset="frxITEMS" height="5"/>
    <band type="groupFooter" name="ClientTotal" height="6"/>
    <band type="groupFooter" name="DayTotal" height="6"/>
    <band type="reportSummary" height="10"/>
  </page>
</report>)")
                               .toUtf8();
    const ReportTemplate t = readTemplate(xml, QStringLiteral("sample"));
    // A5 is 148 by 210 mm, and landscape swaps the sides, so the width is 210 and the height 148.
    EXPECT_EQ(t.page.width, 210);
    EXPECT_EQ(t.page.height, 148);
    EXPECT_EQ(t.page.left, 15);
    EXPECT_EQ(t.page.bottom, 6);
    // Each variable is kept as a pair whose second member is the value's source text, quotes
    // included, not an evaluated date.
    ASSERT_EQ(t.variables.size(), 1u);
    EXPECT_EQ(t.variables[0].second, QStringLiteral("'01.01.2024'"));

    // Title, page footer and summary each fill a single slot from their band; no pageHeader band
    // is given, so that slot stays null.
    ASSERT_TRUE(t.title && t.pageFooter && t.summary);
    EXPECT_EQ(t.pageHeader, nullptr);
    EXPECT_FALSE(t.pageFooter->onLastPage);
    EXPECT_TRUE(t.pageFooter->underData);
    // The reportSummary band has no name attribute, so it is named by its type followed by 1.
    EXPECT_EQ(t.summary->name, QStringLiteral("reportSummary1"));
    // The group headers, masterData, detailData and group footers all go into one section built
    // around the master band, while title, page footer and summary stay outside it.
    ASSERT_EQ(t.sections.size(), 1u);
    const SectionDef& s = t.sections[0];
    EXPECT_EQ(s.master->name, QStringLiteral("Rows"));
    ASSERT_EQ(s.details.size(), 1u);
    EXPECT_EQ(s.details[0]->dataset, QStringLiteral("frxITEMS"));
    // Footers pair with headers from the inside out.
    ASSERT_EQ(s.groups.size(), 2u);
    // The headers come as ByDay then ByClient and the footers as ClientTotal then DayTotal, so the
    // first header takes the last footer: groups[0] is ByDay with DayTotal and groups[1] is
    // ByClient with ClientTotal.
    EXPECT_EQ(s.groups[0].header->name, QStringLiteral("ByDay"));
    EXPECT_EQ(s.groups[0].footer->name, QStringLiteral("DayTotal"));
    EXPECT_EQ(s.groups[1].footer->name, QStringLiteral("ClientTotal"));
    EXPECT_TRUE(s.groups[0].header->newPage);
    // The lookup ignores case: "rows" finds the band named Rows.
    EXPECT_EQ(t.findBand(QStringLiteral("rows")), s.master);

    const ObjectDef& caption = t.title->objects[0];
    // The object's line is the line where its element starts, counted from 1, as traced on the XML
    // above.
    EXPECT_EQ(caption.line, 9);
    // The family comes from the report's font attribute, while size and bold come from the
    // element's own attributes.
    EXPECT_EQ(caption.font.family, QStringLiteral("Verdana"));
    EXPECT_EQ(caption.font.size, 14);
    EXPECT_TRUE(caption.font.bold);
    // align and valign merge into one Qt alignment, and frame takes a comma-separated list of
    // sides.
    EXPECT_EQ(caption.align, Qt::AlignHCenter | Qt::AlignBottom);
    EXPECT_EQ(caption.frame, FrameLeft | FrameBottom);
    EXPECT_EQ(caption.penWidth, 0.5);
    // Both a hex colour and a named one, as silver on Box, are accepted for fill.
    EXPECT_EQ(caption.fill, QColor(Qt::yellow));
    EXPECT_FALSE(caption.wrap);
    // The text is split at the brackets into the literal before [DF_] and the bracketed
    // expression, whose source() is the text between the brackets.
    ASSERT_EQ(caption.pieces.size(), 2u);
    EXPECT_EQ(caption.pieces[0].literal, QStringLiteral("Касса за "));
    EXPECT_EQ(caption.pieces[1].expr->source(), QStringLiteral("DF_"));
    const ObjectDef& line = t.title->objects[1];
    EXPECT_EQ(line.kind, ObjectDef::Kind::Line);
    // A line keeps its two end points as a rect of zero height.
    EXPECT_EQ(line.rect, QRectF(QPointF(0, 19), QPointF(190, 19)));
    EXPECT_EQ(line.stretch, Stretch::Band);
    // An object without a name gets its band's name, its kind and its one-based place in the band:
    // the second object of Title.
    EXPECT_EQ(line.name, QStringLiteral("Title.line2"));

    const ObjectDef& sum = s.master->objects[0];
    // Sum sets no font attributes, so it takes the report's whole font: Verdana at 9.
    EXPECT_EQ(sum.font.family, QStringLiteral("Verdana"));
    EXPECT_EQ(sum.font.size, 9);
    EXPECT_EQ(sum.format, QStringLiteral("### ##0.00"));
    EXPECT_EQ(sum.stretch, Stretch::Grow);
    // No attribute of Sum sets gapX, so 0.5 here is the value it gets by default.
    EXPECT_EQ(sum.gapX, 0.5);
    // The band was given a visible expression, and the member must test true once read.
    EXPECT_TRUE(s.master->visible);
}

// Feeds broken templates one at a time and checks that each raises a ReportError carrying the
// template name and the line of the fault, where the line counts the newlines before the faulty
// spot.
TEST(Template, BrokenFilesGiveTheLineAndNeverMore)
{
    struct Case
    {
        const char* what;
        const char* xml;
        // The expected line, counted from 1; the decimal comma case, for example, has two newlines
        // before its band, so it expects 3.
        int line;
        // A fragment the message must contain, not the whole message.
        const char* message;
    };
    const Case cases[] = {
        { "empty file", "", 1, "" },
        { "not XML", "hello", 1, "ошибка XML" },
        { "unclosed element",
            "<report>\n<page>\n<band type=\"masterData\" dataset=\"d\" "
            "height=\"5\">\n</page></report>",
            4, "ошибка XML" },
        { "wrong root", "<template/>", 1, "корневой элемент" },
        { "no page", "<report version=\"1\"/>", 1, "нет элемента <page>" },
        { "newer version", "<report version=\"2\"><page/></report>", 1, "версия шаблона 2" },
        { "two pages", "<report>\n<page/>\n<page/>\n</report>", 3, "только один элемент <page>" },
        { "unknown element", "<report>\n<page>\n<bnad/>\n</page></report>", 3,
            "только элементы <band>" },
        { "misspelt attribute",
            "<report><page>\n<band type=\"reportTitle\" heigth=\"5\"/></page></report>", 2,
            "нет атрибута «heigth»" },
        { "decimal comma",
            "<report><page>\n\n<band type=\"reportTitle\" height=\"12,5\"/></page></report>", 3,
            "«12,5» не число" },
        { "out of range", "<report><page left=\"-1\"/></report>", 1, "вне пределов" },
        { "no room", "<report><page paper=\"A5\" left=\"100\" right=\"48\"/></report>", 1,
            "не оставляют места" },
        { "custom without size", "<report><page paper=\"custom\" width=\"100\"/></report>", 1,
            "нужен атрибут «height»" },
        { "unknown paper", "<report><page paper=\"B5\"/></report>", 1, "формат бумаги «B5»" },
        { "unknown band",
            "<report><page>\n<band type=\"masterdata\" height=\"5\"/></page></report>", 2,
            "тип бэнда «masterdata»" },
        { "data without dataset",
            "<report><page>\n<band type=\"masterData\" height=\"5\"/></page></report>", 2,
            "нужен атрибут «dataset»" },
        { "no height", "<report><page>\n<band type=\"pageHeader\"/></page></report>", 2,
            "нужен атрибут «height»" },
        { "group without condition",
            "<report><page>\n<band type=\"groupHeader\" height=\"5\"/></page></report>", 2,
            "«condition»" },
        { "sum in condition",
            "<report><page>\n<band type=\"groupHeader\" height=\"5\" "
            "condition=\"SUM(1)\"/></page></report>",
            2, "не бывает итогов" },
        { "header without data",
            "<report><page>\n<band type=\"groupHeader\" height=\"5\" "
            "condition=\"1\"/>\n</page></report>",
            2, "нет бэнда данных" },
        { "footer without header",
            "<report><page>\n<band type=\"masterData\" dataset=\"d\" height=\"5\"/>\n<band "
            "type=\"groupFooter\" height=\"5\"/></page></report>",
            3, "нет своего заголовка" },
        { "detail first",
            "<report><page>\n<band type=\"detailData\" dataset=\"d\" "
            "height=\"5\"/></page></report>",
            2, "после своего главного" },
        { "two titles",
            "<report><page>\n<band type=\"reportTitle\" height=\"5\"/>\n<band type=\"reportTitle\" "
            "height=\"5\"/></page></report>",
            3, "уже есть" },
        { "same band names",
            "<report><page>\n<band type=\"reportTitle\" name=\"A\" height=\"5\"/>\n<band "
            "type=\"reportSummary\" name=\"a\" height=\"5\"/></page></report>",
            3, "с именем «a» уже есть" },
        { "unknown object",
            "<report><page>\n<band type=\"reportTitle\" "
            "height=\"5\">\n<image/></band></page></report>",
            3, "неизвестный объект <image>" },
        { "text without width",
            "<report><page>\n<band type=\"reportTitle\" height=\"5\">\n<text "
            "height=\"5\"/></band></page></report>",
            3, "«width»" },
        { "element inside text",
            "<report><page>\n<band type=\"reportTitle\" height=\"5\">\n<text width=\"5\" "
            "height=\"5\">a<b/></text></band></page></report>",
            3, "вложенных элементов" },
        { "bad expression",
            "<report><page>\n<band type=\"reportTitle\" height=\"5\">\n\n<text name=\"T\" "
            "width=\"5\" height=\"5\">[1 + ]</text></band></page></report>",
            4, "в выражении [1 + ]" },
        { "unclosed bracket",
            "<report><page>\n<band type=\"reportTitle\" height=\"5\">\n<text width=\"5\" "
            "height=\"5\">a [b</text></band></page></report>",
            3, "не закрыта скобка" },
        { "bad visible",
            "<report><page>\n<band type=\"reportTitle\" height=\"5\" visible=\"1 "
            "&lt;\"/></page></report>",
            2, "выражение оборвано" },
        { "bad colour",
            "<report><page>\n<band type=\"reportTitle\" height=\"5\">\n<rect width=\"1\" "
            "height=\"1\" fill=\"#12\"/></band></page></report>",
            3, "не цвет" },
        { "bad boolean",
            "<report><page>\n<band type=\"reportTitle\" height=\"5\" "
            "newPage=\"yes\"/></page></report>",
            2, "true или false" },
        { "grow on a line",
            "<report><page>\n<band type=\"reportTitle\" height=\"5\">\n<line "
            "stretch=\"grow\"/></band></page></report>",
            3, "«stretch»" },
        { "bad variable",
            "<report><variables>\n<variable name=\"V\" value=\"(\"/></variables><page/></report>",
            2, "выражение оборвано" },
        { "text after root", "<report><page/></report><x/>", 1, "ошибка XML" },
        { "not UTF-8",
            "<report><page>\n<band type=\"reportTitle\" height=\"5\">\n<text width=\"5\" "
            "height=\"5\">\xcf\xf0\xe8\xf5\xee\xe4</text>"
            "</band></page></report>",
            3, "не в кодировке UTF-8" },
    };
    for (const Case& c : cases) {
        try {
            // The returned template is dropped, because only whether the call throws matters here.
            readTemplate(QByteArray(c.xml), QStringLiteral("broken"));
            // Getting here means the case was read, which counts as a failure, but the loop goes
            // on with the next case.
            ADD_FAILURE() << c.what << ": read without error";
        } catch (const ReportError& e) {
            // templateName is the name handed to readTemplate, not anything found in the file.
            EXPECT_EQ(e.templateName(), QStringLiteral("broken")) << c.what;
            // e.what() is streamed so that a wrong line number shows the full message.
            EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
            // message() is the bare message, searched for the fragment after decoding it from
            // UTF-8 as the source holds it.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << c.what << ": " << e.what();
            // text() is the message with a prefix naming the template before it.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Шаблон «broken»"))) << e.what();
        }
    }
}

// An expression error inside a text element reports the object's name and line, and the parser's
// own complaint with its position, all in what().
TEST(Template, BrokenExpressionNamesItsObject)
{
    try {
        readTemplate(
            test::reportXml(QStringLiteral(
                "<band type=\"reportTitle\" height=\"5\">\n"
                "<text name=\"Total\" width=\"5\" height=\"5\">[IIF(1, 2)]</text></band>")),
            QStringLiteral("p_river"));
        ADD_FAILURE() << "read without error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.objectName(), QStringLiteral("Total"));
        EXPECT_EQ(e.line(), 5);
        // The full what() gives the template, the object and the line, then the expression in
        // brackets, then the function's complaint and the position inside the expression.
        EXPECT_EQ(QString::fromUtf8(e.what()),
            QStringLiteral(
                "Шаблон «p_river», объект «Total», строка 5: в выражении [IIF(1, 2)]: "
                "IIF: нужны три аргумента: условие, значение «да», значение «нет» (позиция 1)"));
    }
}

// An expression too long to take, wherever in the file it stands, is told with its place
// and without the whole of its text.
TEST(Template, OverlongExpressionNamesItsPlace)
{
    // These are 100000 ones joined by plus signs, 199999 characters in one chain of additions.
    const QString chain = QStringList(100000, QStringLiteral("1")).join(QLatin1Char('+'));
    struct Case
    {
        const char* what;
        QByteArray xml;
        // The name the error must carry: the text element's, the band's or the variable's.
        const char* object;
        int line;
    };
    // The same chain goes into each place an expression can stand: text brackets, a band's
    // visible, a group condition and a variable value; the condition case adds a masterData band
    // after the header so the header-without-data error cannot come first.
    const Case cases[] = {
        { "text",
            test::reportXml(
                QStringLiteral("<band type=\"reportTitle\" height=\"5\">\n<text name=\"Total\" "
                               "width=\"5\" height=\"5\">Итого: [%1] руб.</text></band>")
                    .arg(chain)),
            "Total", 5 },
        { "visible",
            test::reportXml(QStringLiteral(
                "<band type=\"reportTitle\" name=\"Head\" height=\"5\" visible=\"%1 &gt; 0\"/>")
                                .arg(chain)),
            "Head", 4 },
        { "condition",
            test::reportXml(
                QStringLiteral("<band type=\"groupHeader\" name=\"ByDay\" height=\"5\" "
                               "condition=\"%1\"/>\n<band type=\"masterData\" dataset=\"d\" "
                               "height=\"5\"/>")
                    .arg(chain)),
            "ByDay", 4 },
        { "variable",
            QStringLiteral("<report><variables>\n<variable name=\"Sum_\" value=\"%1\"/>"
                           "</variables><page/></report>")
                .arg(chain)
                .toUtf8(),
            "Sum_", 2 },
    };
    for (const Case& c : cases) {
        try {
            readTemplate(c.xml, QStringLiteral("p_river"));
            ADD_FAILURE() << c.what << ": read without error";
        } catch (const ReportError& e) {
            // For the variable case the object name is the variable's own name.
            EXPECT_EQ(e.objectName(), QString::fromUtf8(c.object)) << c.what;
            EXPECT_EQ(e.line(), c.line) << c.what;
            EXPECT_TRUE(e.message().contains(QStringLiteral("слишком длинное"))) << e.what();
            // Staying under 300 characters for a 199999-character expression shows the error does
            // not copy the expression whole.
            EXPECT_LT(e.text().size(), 300) << c.what;
        }
    }
}

#include "uS_RefersForm.h"

#include "core/uQorDm.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "dbaware/DbGrid.h"
#include "qorlib/QorErrors.h"
#include "qorlib/QorImages.h"
#include "qorlib/qorForms.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using qor::db::Dataset;

namespace {

/// The next status of the cycle "" → "+" → "-" → "#" → ""; anything else becomes "".
QString NextStatus(const QString& status)
{
    if (status.isEmpty())
        return QStringLiteral("+");
    if (status == QLatin1String("+"))
        return QStringLiteral("-");
    if (status == QLatin1String("-"))
        return QStringLiteral("#");
    return QString();
}

} // namespace

TS_RefersForm::TS_RefersForm(Dataset& dataset, QWidget* parent)
    : QDialog(parent)
    , p1(new QWidget(this))
    , tb1(new QToolBar(p1))
    , tbIns(AddToolButton(tb1, "tbIns"))
    , tbOpe(AddToolButton(tb1, "tbOpe"))
    , tbDel(AddToolButton(tb1, "tbDel"))
    , tb2(new QToolBar(p1))
    , g(new qor::dbaware::DbGrid(this))
    , p2(new QWidget(this))
    , lEnt(nullptr)
    , lIns(nullptr)
    , lOpe(nullptr)
    , lDel(nullptr)
    , lTab(nullptr)
    , pmGrid(new QMenu(this))
    , alGrid(new TActionList(this))
    , aEsc(alGrid->NewAction(QStringLiteral("aEsc")))
    , aEnt(alGrid->NewAction(QStringLiteral("aEnt")))
    , aIns(alGrid->NewAction(QStringLiteral("aIns")))
    , aOpe(alGrid->NewAction(QStringLiteral("aOpe")))
    , aDel(alGrid->NewAction(QStringLiteral("aDel")))
    , aTab(alGrid->NewAction(QStringLiteral("aTab")))
    , aAll(alGrid->NewAction(QStringLiteral("aAll")))
    , m_ds(dataset)
{
    setWindowFlags(
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    setFont(font);

    p1->setObjectName(QStringLiteral("p1"));
    p1->setFixedHeight(26);
    auto* top = new QHBoxLayout(p1);
    top->setContentsMargins(0, 0, 0, 0);
    for (QToolBar* bar : { tb1, tb2 }) {
        bar->setIconSize(QSize(16, 16));
        bar->setFocusPolicy(Qt::NoFocus);
    }
    tb1->setObjectName(QStringLiteral("tb1"));
    tb2->setObjectName(QStringLiteral("tb2"));
    top->addWidget(tb1);
    top->addStretch(1);
    top->addWidget(tb2);

    g->setObjectName(QStringLiteral("g"));
    SetupGridLook(g);
    connect(g, &QAbstractItemView::doubleClicked, this, &TS_RefersForm::gDblClick);

    p2->setObjectName(QStringLiteral("p2"));
    p2->setFixedHeight(25);
    auto* legend = new QHBoxLayout(p2);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(0);
    lEnt = AddLegend(p2, "lEnt", QStringLiteral("  Ent"));
    lIns = AddLegend(p2, "lIns", QStringLiteral(" Ins"));
    lOpe = AddLegend(p2, "lOpe", QStringLiteral(" Bs"));
    lDel = AddLegend(p2, "lDel", QStringLiteral(" Del"));
    lTab = AddLegend(p2, "lTab", QStringLiteral(" Tb"));
    legend->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(p1);
    layout->addWidget(g, 1);
    layout->addWidget(p2);

    pmGrid->setObjectName(QStringLiteral("pmGrid"));
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { pmGrid->popup(g->viewport()->mapToGlobal(at)); });
}

TS_RefersForm::~TS_RefersForm() = default;

void TS_RefersForm::showEvent(QShowEvent* event)
{
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

int TS_RefersForm::exec()
{
    const int result = QDialog::exec();
    ReturnKeyboard(parentWidget() ? parentWidget()->window() : nullptr);
    return result;
}

void TS_RefersForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

QWidget* TS_RefersForm::MainWindow() const
{
    // The opener is a window of the program, or a window opened from one: follow the chain
    // of owners up to the window that nothing owns.
    QWidget* w = parentWidget();
    while (w && w->window()->parentWidget())
        w = w->window()->parentWidget();
    return w ? w->window() : nullptr;
}

void TS_RefersForm::PlaceWindow()
{
    QWidget* main = MainWindow();
    if (!main) {
        resize(m_width, height());
        CenterOnScreen(this);
        return;
    }
    // Outer sizes: the frame the window system adds is part of the width and height.
    const QSize frame = frameGeometry().size() - size();
    const QRect outer = main->frameGeometry();
    const int w = m_width;
    const int h = main->geometry().height() - 45;
    resize(std::max(w - frame.width(), 1), std::max(h - frame.height(), 1));
    move(outer.left() + outer.width() - w - 11, outer.top() + (outer.height() - h) / 2);
}

void TS_RefersForm::FormShow()
{
    setWindowTitle(m_caption);
    PlaceWindow();

    g->setDataset(&m_ds);
    g->setMultiSelect(true);
    g->setTag(1);
    g->clearColumns();
    AddColumns();

    pmGrid->clear();
    SetupAction(nullptr, Qt::Key_Escape, aEsc, QString(), nullptr, [this] { aEscExecute(); });
    SetupAction(pmGrid, Qt::Key_Return, aEnt, QStringLiteral("Выбрать"), nullptr,
        [this] { aEntExecute(); });
    aEnt->setShortcuts({ Qt::Key_Return, Qt::Key_Enter });
    SetupAction(
        pmGrid, Qt::Key_Insert, aIns, QStringLiteral("Создать"), tbIns, [this] { aInsExecute(); });
    SetupAction(pmGrid, Qt::Key_Backspace, aOpe, QStringLiteral("Открыть"), tbOpe,
        [this] { aOpeExecute(); });
    SetupAction(
        pmGrid, Qt::Key_Delete, aDel, QStringLiteral("Удалить"), tbDel, [this] { aDelExecute(); });
    SetupAction(
        pmGrid, Qt::Key_Tab, aTab, QStringLiteral("Статус"), nullptr, [this] { aTabExecute(); });
    SetupAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_A), aAll, QStringLiteral("Выделить все"),
        nullptr, [this] { aAllExecute(); });
    aIns->setIcon(ilEnableQor(10));
    aOpe->setIcon(ilEnableQor(11));
    aDel->setIcon(ilEnableQor(12));
    aTab->setIcon(ilEnableQor(13));

    m_maintenance = m_prms.GetPrm(QStringLiteral("_spr")).toString() == QLatin1String("true");
    if (m_maintenance)
        LockAction(aEnt, lEnt, nullptr);
    else
        LockAction(aTab, lTab, nullptr);

    m_ds.close();
    for (const QString& name : m_params)
        m_ds.setParam(name, m_prms.GetPrm(name));
    m_ds.open();

    QVariant code = m_prms.GetPrm(m_codeField);
    if (!code.isNull()) {
        if (m_trimCode)
            code = code.toString().trimmed();
        if (!m_ds.locate(m_codeField, code, Dataset::CaseInsensitive))
            m_ds.first();
    }
    for (const QString& name : m_handBack)
        m_prms.SetPrm(name, QVariant());
    g->setFocus();
}

void TS_RefersForm::FormClose()
{
    m_ds.close();
}

void TS_RefersForm::gOn()
{
    EnableActions(alGrid, p2);
}

void TS_RefersForm::gOf()
{
    DisableActions(alGrid, p2);
}

void TS_RefersForm::aEscExecute()
{
    reject();
}

void TS_RefersForm::aEntExecute()
{
    if (m_ds.isEmpty())
        return;
    g->clearSelection();
    for (const QString& name : m_handBack)
        m_prms.SetPrm(name, m_ds.field(name).value());
    accept();
}

void TS_RefersForm::EditInCard(bool newEntry)
{
    g->clearSelection();
    gOf();
    const auto on = qScopeGuard([this] { gOn(); });
    if (newEntry) {
        m_ds.insert();
        ClearFields(&m_ds);
        m_ds.field(QStringLiteral("NMR")).setValue(NewId(m_ds.database()));
        NewEntry();
    }
    ShowCard();
    m_ds.fullRefresh();
}

void TS_RefersForm::aInsExecute()
{
    EditInCard(true);
}

void TS_RefersForm::aOpeExecute()
{
    if (!m_ds.isEmpty())
        EditInCard(false);
}

void TS_RefersForm::aDelExecute()
{
    if (m_ds.isEmpty())
        return;
    gOf();
    const auto on = qScopeGuard([this] { gOn(); });
    DeleteGridRows(g, 1);
}

void TS_RefersForm::aTabExecute()
{
    if (m_ds.isEmpty())
        return;
    g->clearSelection();
    PostFieldValue(
        &m_ds, QStringLiteral("STS"), NextStatus(m_ds.field(QStringLiteral("STS")).asString()));
}

void TS_RefersForm::aAllExecute()
{
    g->selectAll();
}

void TS_RefersForm::gDblClick()
{
    if (aEnt->isEnabled())
        aEntExecute();
}

#pragma once

// The parts every list of the program has — the reference lists and the cash journal — laid
// out and bound alike. The windows name their parts the same way (p1, tb1, tb2, g, p2,
// pmGrid and the actions aEsc ... aDel with their handlers aEscExecute ...), so one template
// serves each of them.

#include "QorImages.h"
#include "dbaware/DbGrid.h"
#include "qorFuncsWnd.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

/// Lays the list out in `w`: the top strip p1 (26 high) with tb1 at the left, `middle` (may
/// be null) taking the rest and tb2 at the right; the grid g with the program's look, a double
/// click running gDblClick and pmGrid as its context menu; the legend strip p2 (25 high),
/// whose labels the window adds with AddLegend. The font is "Verdana" 11 pixels.
template <class Window> void LayOutListWindow(Window* w, QWidget* middle)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    w->setFont(font);

    w->p1->setObjectName(QStringLiteral("p1"));
    w->p1->setFixedHeight(26);
    auto* top = new QHBoxLayout(w->p1);
    top->setContentsMargins(0, 0, 0, 0);
    for (QToolBar* bar : { w->tb1, w->tb2 }) {
        bar->setIconSize(QSize(16, 16));
        bar->setFocusPolicy(Qt::NoFocus);
    }
    w->tb1->setObjectName(QStringLiteral("tb1"));
    w->tb2->setObjectName(QStringLiteral("tb2"));
    top->addWidget(w->tb1);
    if (middle)
        top->addWidget(middle, 1);
    else
        top->addStretch(1);
    top->addWidget(w->tb2);

    w->g->setObjectName(QStringLiteral("g"));
    SetupGridLook(w->g);
    QObject::connect(w->g, &QAbstractItemView::doubleClicked, w, [w] { w->gDblClick(); });
    w->pmGrid->setObjectName(QStringLiteral("pmGrid"));
    w->g->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(w->g, &QWidget::customContextMenuRequested, w,
        [w](const QPoint& at) { w->pmGrid->popup(w->g->viewport()->mapToGlobal(at)); });

    w->p2->setObjectName(QStringLiteral("p2"));
    w->p2->setFixedHeight(25);
    auto* legend = new QHBoxLayout(w->p2);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(0);

    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(w->p1);
    layout->addWidget(w->g, 1);
    layout->addWidget(w->p2);
}

/// Binds the commands every list has on its records, first in pmGrid (emptied here) and in
/// this order: Esc (no menu item), Enter "Выбрать", Ins "Создать" (tbIns), Backspace
/// "Открыть" (tbOpe), Del "Удалить" (tbDel), Tab with `tabCaption`; each runs the window's
/// handler of its name. The pictures are those of the program's image list.
template <class Window> void SetupRecordActions(Window* w, const QString& tabCaption)
{
    w->pmGrid->clear();
    SetupAction(nullptr, Qt::Key_Escape, w->aEsc, QString(), nullptr, [w] { w->aEscExecute(); });
    SetupAction(w->pmGrid, Qt::Key_Return, w->aEnt, QStringLiteral("Выбрать"), nullptr,
        [w] { w->aEntExecute(); });
    w->aEnt->setShortcuts({ Qt::Key_Return, Qt::Key_Enter });
    SetupAction(w->pmGrid, Qt::Key_Insert, w->aIns, QStringLiteral("Создать"), w->tbIns,
        [w] { w->aInsExecute(); });
    SetupAction(w->pmGrid, Qt::Key_Backspace, w->aOpe, QStringLiteral("Открыть"), w->tbOpe,
        [w] { w->aOpeExecute(); });
    SetupAction(w->pmGrid, Qt::Key_Delete, w->aDel, QStringLiteral("Удалить"), w->tbDel,
        [w] { w->aDelExecute(); });
    SetupAction(w->pmGrid, Qt::Key_Tab, w->aTab, tabCaption, nullptr, [w] { w->aTabExecute(); });
    w->aIns->setIcon(ilEnableQor(10));
    w->aOpe->setIcon(ilEnableQor(11));
    w->aDel->setIcon(ilEnableQor(12));
    w->aTab->setIcon(ilEnableQor(13));
}

/// Binds Ctrl+A "Выделить все" to the window's aAll, appended to pmGrid.
template <class Window> void SetupSelectAllAction(Window* w)
{
    SetupAction(w->pmGrid, QKeySequence(Qt::CTRL | Qt::Key_A), w->aAll,
        QStringLiteral("Выделить все"), nullptr, [w] { w->aAllExecute(); });
}

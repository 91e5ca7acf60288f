#include "qorForms.h"

#include "QorErrors.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "dbaware/DbGrid.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

QScreen* ScreenOf(QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

/// The outer size of a top-level window, frame included. The frame of a window that has not
/// been shown yet is not known: it is taken to be the largest frame of the shown windows, as Qt
/// does when it centres a dialog over its parent.
QSize OuterSize(const QWidget* window)
{
    if (window->isVisible())
        return window->frameGeometry().size();
    QSize frame(0, 0);
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = other->windowType();
        if (other == window || !other->isVisible() || (type != Qt::Window && type != Qt::Dialog))
            continue;
        frame = frame.expandedTo(other->frameGeometry().size() - other->size());
    }
    return window->size() + frame;
}

/// Shows a prepared dialog modally at `control` and releases it; returns the modal result.
int RunDialog(TQorDlgForm* dialog, QWidget* control, quint8 align)
{
    QPointer<TQorDlgForm> guard(dialog);
    dialog->setWindowTitle(QString());
    PlaceAtControl(dialog, control, align);
    const int result = dialog->exec();
    delete guard.data(); // exec() has normally freed it already (close action caFree)
    return result;
}

QWidget* OwnerFor(QWidget* control)
{
    return control ? control->window() : QApplication::activeWindow();
}

} // namespace

void KeepOnScreen(QWidget* window, QWidget* screenOf)
{
    const QScreen* screen = ScreenOf(screenOf ? screenOf : window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = OuterSize(window);
    int x = window->x();
    int y = window->y();
    if (x + size.width() > area.x() + area.width())
        x = area.x() + area.width() - size.width();
    if (x < area.x())
        x = area.x();
    if (y + size.height() > area.y() + area.height())
        y = area.y() + area.height() - size.height();
    if (y < area.y())
        y = area.y();
    window->move(x, y);
}

void PlaceAtControl(QWidget* window, QWidget* control, quint8 align)
{
    if (!control) {
        CenterOnScreen(window);
        return;
    }
    const QPoint origin = control->mapToGlobal(QPoint(0, 0));
    const QSize controlSize = control->frameGeometry().size();
    const QSize windowSize = OuterSize(window);
    // C++ integer division truncates towards zero, as the rule asks.
    const int top = origin.y() + (controlSize.height() - windowSize.height()) / 2;
    int left = window->x();
    if (align == 0)
        left = origin.x() + (controlSize.width() - windowSize.width()) / 2;
    else if (align == 1)
        left = origin.x() + controlSize.width() - windowSize.width() - 11;
    window->move(left, top);
    KeepOnScreen(window, control);
}

void CenterOnScreen(QWidget* window)
{
    const QScreen* screen = ScreenOf(QApplication::activeWindow());
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = OuterSize(window);
    window->move(area.x() + (area.width() - size.width()) / 2,
        area.y() + (area.height() - size.height()) / 2);
}

void ShowInfo(const QString& line1, const QString& line2, const QString& line3, QWidget* control)
{
    auto* dialog = new TQorDlgForm(OwnerFor(control));
    dialog->Kind = TQorDlgForm::kInformation;
    dialog->FocusButton = TQorDlgForm::fbReady;
    dialog->Text1 = line1;
    dialog->Text2 = line2;
    dialog->Text3 = line3;
    RunDialog(dialog, control, 0);
}

bool AskYesNo(const QString& line1, const QString& line2, const QString& line3, QWidget* control,
    quint8 align, quint8 focus)
{
    auto* dialog = new TQorDlgForm(OwnerFor(control));
    dialog->Kind = TQorDlgForm::kQuestion;
    dialog->FocusButton = focus;
    dialog->Text1 = line1;
    dialog->Text2 = line2;
    dialog->Text3 = line3;
    return RunDialog(dialog, control, align) == mrYes;
}

void DeleteGridRows(qor::dbaware::DbGrid* Grid, quint8 Align)
{
    qor::db::Dataset& ds = *Grid->dataset();
    const QList<int> rows = Grid->selectedRowNumbers();
    if (rows.size() > 1) {
        if (!AskYesNo(
                QString(), QStringLiteral("Удалить \"выделенные\""), QString(), Grid, Align, 1))
            return;
        QList<qor::db::Dataset::Bookmark> marks;
        for (int row : rows) {
            ds.setRecNo(row);
            marks << ds.bookmark();
        }
        Grid->clearSelection();
        for (qor::db::Dataset::Bookmark mark : marks) {
            try {
                ds.gotoBookmark(mark);
                ds.remove();
            } catch (const std::exception&) {
                // A row still in use stays; the others go.
            }
        }
        return;
    }
    if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), Grid, Align, 1))
        return;
    try {
        ds.remove();
    } catch (const qor::db::RowConflict& e) {
        // Another workstation changed or deleted the row: say so, and show the rows as they are.
        ShowErrorDlg(ExceptionMessage(e));
        ds.fullRefresh();
    } catch (const std::exception&) {
        ShowErrorDlg(QStringLiteral("Запрет"));
    }
}

QWidget* FormOwner(QWidget* control)
{
    return OwnerFor(control);
}

int ShowCreatedFormAt(TQorForm* Form, quint8 Align, QWidget* Control, TPrms* Prms)
{
    QPointer<TQorForm> guard(Form);
    PlaceAtControl(Form, Control, Align);
    Form->Prms = Prms;
    const int result = Form->exec();
    delete guard.data(); // the form has only asked to be freed later (close action caFree)
    return result;
}

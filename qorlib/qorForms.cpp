/*
 * Modal dialog helpers and deletion of grid rows, built on TQorDlgForm and TQorForm. ShowInfo and
 * AskYesNo fill a heap-allocated TQorDlgForm owned by the control's window and pass it to
 * RunDialog, which places it, runs it and deletes it. DeleteGridRows asks through AskYesNo, then
 * deletes either every selected row by bookmark or the current row. Its handlers let EAbort
 * through, answer a row conflict with a full refresh and treat any other std::exception as a
 * refusal. ShowCreatedFormAt applies the same place, run and delete sequence to ordinary forms.
 */
#include "qorForms.h"

#include "QorErrors.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "dbaware/DbGrid.h"
#include "qorPlacement.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

/// Shows a prepared dialog modally at `control` and releases it; returns the modal result.
int RunDialog(TQorDlgForm* dialog, QWidget* control, quint8 align)
{
    // The QPointer becomes null if the dialog deletes itself during exec(), so the delete below
    // frees it only when it still exists; deleting null does nothing.
    QPointer<TQorDlgForm> guard(dialog);
    dialog->setWindowTitle(QString());
    PlaceAtControl(dialog, control, align);
    const int result = dialog->exec();
    delete guard.data(); // exec() has normally freed it already (close action caFree)
    return result;
}

/// The texts of a grid row's visible cells, as the user sees them (check marks left out).
QString RowText(qor::dbaware::DbGrid* grid, int row)
{
    const QAbstractItemModel* model = grid->model();
    QStringList cells;
    for (int column = 0; column < grid->columnCount(); ++column) {
        // Hidden columns and check-box columns are left out, as are cells that trim to empty, so a
        // row of blanks yields an empty string.
        if (!grid->isColumnVisible(column) || grid->column(column).checkBox)
            continue;
        const QString text = model->data(model->index(row, column)).toString().trimmed();
        if (!text.isEmpty())
            cells << text;
    }
    return cells.join(QLatin1Char(' '));
}

QWidget* OwnerFor(QWidget* control)
{
    // With no control the owner is the application's active window, which may be null.
    return control ? control->window() : QApplication::activeWindow();
}

} // namespace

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
    // Any result other than mrYes, a closed or cancelled dialog included, counts as No.
    return RunDialog(dialog, control, align) == mrYes;
}

void DeleteGridRows(qor::dbaware::DbGrid* Grid, quint8 Align,
    const std::function<bool()>& mayDelete, const QString& what)
{
    qor::db::Dataset& ds = *Grid->dataset();
    const QList<int> rows = Grid->selectedRowNumbers();
    if (rows.size() > 1) {
        if (!AskYesNo(
                QString(), QStringLiteral("Удалить \"выделенные\""), QString(), Grid, Align, 1))
            return;
        struct Row
        {
            qor::db::Dataset::Bookmark mark;
            QString text;
        };
        QList<Row> chosen;
        // Bookmarks and texts are gathered before any delete, so each row is found again by
        // bookmark rather than by its record number.
        for (int row : rows) {
            ds.setRecNo(row);
            chosen.append({ ds.bookmark(), RowText(Grid, row) });
        }
        Grid->clearSelection();
        QStringList failed;
        bool conflict = false;
        for (const Row& row : chosen) {
            try {
                ds.gotoBookmark(row.mark);
                // A row rejected by mayDelete is neither deleted nor listed as failed.
                if (mayDelete && !mayDelete())
                    continue;
                ds.remove();
            } catch (const EAbort&) {
                throw;
            } catch (const qor::db::RowConflict& e) {
                failed << row.text + QStringLiteral(" — ") + ExceptionMessage(e);
                conflict = true;
            } catch (const std::exception&) {
                failed << row.text + QStringLiteral(" — запрет");
            }
        }
        // The rows that could go are gone; the user learns which stayed and why, at once.
        if (conflict)
            ds.fullRefresh();
        // With 5 rows chosen and 2 failing, the count reads 2 of 5, followed by one line per
        // failed row with its text and reason.
        if (!failed.isEmpty())
            ShowErrorDlg(
                QStringLiteral("Не удалены %1 из %2:\n").arg(failed.size()).arg(chosen.size())
                + failed.join(QLatin1Char('\n')));
        return;
    }
    const QString question
        = what.isEmpty() ? QStringLiteral("Удалить") : QStringLiteral("Удалить %1?").arg(what);
    if (!AskYesNo(QString(), question, QString(), Grid, Align, 1))
        return;
    try {
        // mayDelete runs inside the try and after the question, so an exception it throws is
        // reported like a refused delete.
        if (mayDelete && !mayDelete())
            return;
        ds.remove();
    } catch (const EAbort&) {
        throw;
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
    // Unlike RunDialog, here the form normally still exists after exec(), so this delete does the
    // freeing.
    delete guard.data(); // the form has only asked to be freed later (close action caFree)
    return result;
}

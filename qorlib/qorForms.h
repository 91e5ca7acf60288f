#pragma once

#include "qorParams.h"
#include "uQorDlgForm.h"
#include "uQorForm.h"

#include <QApplication>
#include <QString>
#include <functional>

class QWidget;

namespace qor::dbaware {
class DbGrid;
} // namespace qor::dbaware

/// The information dialog: kind 2, one "Закрыть" button with the focus, empty caption, centred
/// on `control`; modal; returns when the user closes it.
void ShowInfo(const QString& line1, const QString& line2, const QString& line3, QWidget* control);

/// The Yes/No question: kind 0, empty caption, placed at `control` with `align`, the focus on
/// Yes (`focus` 0) or No (1; deletions ask this way so that Enter answers No). True only when
/// the answer is Yes; Esc, No and closing the window give false.
bool AskYesNo(const QString& line1, const QString& line2, const QString& line3, QWidget* control,
    quint8 align, quint8 focus);

/// Deletes what the user chose in `Grid`, whose dataset is open and not empty, asking first
/// (AskYesNo placed at the grid with `Align`, the focus on No). With more than one row
/// selected it asks «Удалить "выделенные"» and deletes each of them; the rows that cannot be
/// deleted stay, and one error dialog then lists them (the texts of their visible cells) with
/// the reason of each, the dataset read again when another workstation changed or deleted
/// one. Otherwise it asks "Удалить" for the current row, followed by `what` and a question
/// mark when the caller names the row (for example «Удалить расходный ордер № 12 от
/// 14.12.2026?»); when
/// that fails, the error dialog says "Запрет", or, when another workstation changed or deleted
/// the row, says so and the dataset is read again. The silent abort of a lost connection goes on
/// to the caller. `mayDelete`, when given, runs on each row after the question, just before it
/// is deleted: a row for which it returns false stays, without a further word (it has told the
/// user why).
void DeleteGridRows(qor::dbaware::DbGrid* Grid, quint8 Align,
    const std::function<bool()>& mayDelete = {}, const QString& what = QString());

/// The window that owns a form opened at `control`: the control's window; the active window
/// when no control is given.
QWidget* FormOwner(QWidget* control);

/// Shows a form that the caller created: places it at `Control` by the placement rule
/// (PlaceAtControl with `Align`), hands it `Prms` (not owned; may be null), runs it modally and
/// releases it. Returns the modal result (mrOk after a save, mrCancel otherwise).
int ShowCreatedFormAt(TQorForm* Form, quint8 Align, QWidget* Control, TPrms* Prms);

/// Creates a form of class `FormClass` (a TQorForm) into `FormRef`, places it at `Control`,
/// hands it `Prms`, shows it modally, releases it and returns the modal result. The form is
/// made as FormClass(Args..., parent): a window gets what it works with (the datasets, the
/// main window) through `Args`. `FormRef` points to the form while it is shown (so the
/// caller's handlers can reach it) and is null again when this returns.
template <class FormClass, class... Args>
int ShowFormAt(FormClass*& FormRef, quint8 Align, QWidget* Control, TPrms* Prms, Args&&... args)
{
    FormRef = new FormClass(std::forward<Args>(args)..., FormOwner(Control));
    const int result = ShowCreatedFormAt(FormRef, Align, Control, Prms);
    FormRef = nullptr;
    return result;
}

/// Creates a form of class `FormClass` into `FormRef` as FormClass(Args..., parent), owned by
/// the active window, and returns its parameter set when it implements IPrmsForm, else null.
/// The set belongs to the form. The caller sets values in it, shows the form modally (exec()),
/// reads the results and deletes the form.
template <class FormClass, class... Args> TPrms* CreateFormPrms(FormClass*& FormRef, Args&&... args)
{
    FormRef = new FormClass(std::forward<Args>(args)..., QApplication::activeWindow());
    auto* prmsForm = dynamic_cast<IPrmsForm*>(FormRef);
    return prmsForm ? prmsForm->GetPrms() : nullptr;
}

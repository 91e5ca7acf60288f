#pragma once

class TDm;
class TMainForm;
class TPrms;
class TQorDm;

/// A command of the report menu (TMainForm::OnReportCommand): opens the parameter form of the
/// report code in `prms` (REP_), centred over the main window's panel — the cash book form for
/// the insert sheet and the cashier's report, the cover form for the two covers, the statement
/// form for every other code.
void ShowReportForm(TDm& dm, TQorDm& qorDm, TMainForm& main, TPrms& prms);

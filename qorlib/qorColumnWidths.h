#pragma once

// The column widths the user dragged in a list, kept per workstation in the program's local
// settings file (river.ini of the installation): section [Columns], one key per window and
// column, "<window>.<field>=<width in pixels>".

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

namespace qor::dbaware {
class DbGrid;
} // namespace qor::dbaware

/// The workstation's settings file; the data module names it at start. Empty: widths are
/// neither read nor written.
void SetLocalSettingsFile(const QString& path);
QString LocalSettingsFile();

/// Keeps the widths of `grid`'s columns under the window name `window`. Made once per grid
/// (a child of it); Restore() after the columns are set puts the stored widths back. A drag
/// is written shortly after the user lets go, and at the latest when the grid is hidden or
/// destroyed. A file that cannot be written is reported once per run (one error dialog).
class TColumnWidths : public QObject
{
    Q_OBJECT
public:
    TColumnWidths(qor::dbaware::DbGrid* grid, const QString& window);
    ~TColumnWidths() override;

    void Restore();
    /// Writes the widths dragged since the last write.
    void Write();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString Key(const QString& field) const { return m_window + QLatin1Char('.') + field; }

    qor::dbaware::DbGrid* m_grid;
    QString m_window;
    QHash<QString, int> m_pending; // field name → width not written yet
    QTimer m_timer;
};

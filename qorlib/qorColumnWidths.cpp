/*
 * Keeps a grid's column widths in the INI file set by SetLocalSettingsFile, under section Columns
 * with keys of the form window.field. Each columnWidthChanged stores the width in m_pending and
 * restarts a 500 ms single-shot timer. The timer's timeout, the grid's Hide event and the
 * destructor all call Write, which merges the pending widths into the existing file and then
 * clears them. Restore reads a positive width for each current column and hands all of them to the
 * grid in one call.
 */
#include "qorColumnWidths.h"

#include "QorErrors.h"
#include "dbaware/DbGrid.h"
#include "os/IniFile.h"

#include <QEvent>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Columns");

QString& SettingsFile()
{
    // A function-local static, so the path exists on first use; it stays empty until
    // SetLocalSettingsFile is called.
    static QString path;
    return path;
}

} // namespace

void SetLocalSettingsFile(const QString& path)
{
    SettingsFile() = path;
}

QString LocalSettingsFile()
{
    return SettingsFile();
}

TColumnWidths::TColumnWidths(qor::dbaware::DbGrid* grid, const QString& window)
    : QObject(grid)
    , m_grid(grid)
    , m_window(window)
{
    // A drag resizes the column at every move of the mouse: the file is written once it rests.
    m_timer.setSingleShot(true);
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &TColumnWidths::Write);
    connect(grid, &qor::dbaware::DbGrid::columnWidthChanged, this, [this](int column, int width) {
        // The key is the field name, so many moves of one column keep only its last width;
        // restarting the timer holds Write back until 500 ms pass without a change.
        m_pending.insert(m_grid->column(column).fieldName, width);
        m_timer.start();
    });
    grid->installEventFilter(this);
}

TColumnWidths::~TColumnWidths()
{
    Write();
}

void TColumnWidths::Restore()
{
    const QString path = LocalSettingsFile();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const qor::os::IniFile ini(path);
    QHash<QString, int> widths;
    for (int i = 0; i < m_grid->columnCount(); ++i) {
        const QString field = m_grid->column(i).fieldName;
        // A missing or non-numeric key reads as 0 and is skipped, so the grid keeps its own width
        // for that column.
        const int width = ini.value(kSection, Key(field)).toInt();
        if (width > 0)
            widths.insert(field, width);
    }
    m_grid->setColumnWidths(widths);
}

void TColumnWidths::Write()
{
    m_timer.stop();
    const QString path = LocalSettingsFile();
    if (m_pending.isEmpty() || path.isEmpty())
        return;
    qor::os::IniFile ini;
    // Only a file that already exists and loads is updated; a missing file counts as a failure and
    // is not created.
    bool written = QFileInfo::exists(path) && ini.load(path);
    if (written) {
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
            ini.setValue(kSection, Key(it.key()), QString::number(it.value()));
        written = ini.save(path);
    }
    // The pending widths are dropped even when saving failed, so they are not written again by a
    // later call.
    m_pending.clear();
    static bool told = false;
    // std::exchange sets told on the first failure, so the dialog appears at most once per
    // process, shared by every TColumnWidths.
    if (!written && !std::exchange(told, true))
        ShowErrorDlg(
            QStringLiteral("Ширина колонок не сохранена: невозможно записать файл ") + path);
}

bool TColumnWidths::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::Hide)
        Write();
    return QObject::eventFilter(watched, event);
}

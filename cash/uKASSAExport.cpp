/*
 * Exports the journal rows of qRIVER into kniga.dbf in the exchange folder. The constructor lays
 * out a caption and a blue label for the file name. FormShow relabels Save as "Выгрузить" and puts
 * the focus on Cancel. DoSave first checks the amounts and the folder setup, then makes sure the
 * target folder exists, asking before it creates one. It asks before replacing an existing file,
 * writes the table inside a progress job, and finally reports how many orders went to which path.
 */
#include "uKASSAExport.h"

#include "KnigaDbf.h"
#include "core/uDm.h"
#include "qorlib/QorCurrToWord.h"
#include "qorlib/QorJob.h"
#include "qorlib/qorForms.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kClientWidth = 331;
constexpr int kClientHeight = 103;

} // namespace

TKASSAExport::TKASSAExport(TDm& dm, const TInstallationFolders& folders, QWidget* parent)
    : TQorBlankForm(parent)
    , m_dm(dm)
    , m_folders(folders)
    , m_bufferDir(folders.Exchange)
{
    setObjectName(QStringLiteral("KASSAExport"));
    SetClientSize(kClientWidth, kClientHeight);

    const int width = pBlank->width() - 12;
    lCaption = new QLabel(QStringLiteral("Выгрузить данные по фильтру во внешний файл"), pBlank);
    lCaption->setObjectName(QStringLiteral("lCaption"));
    lCaption->setGeometry(6, 8, width, 16);
    lCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    lText = new QLabel(pBlank);
    lText->setObjectName(QStringLiteral("lText"));
    lText->setGeometry(6, 30, width, 16);
    lText->setAlignment(Qt::AlignCenter);
    QPalette palette = lText->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    lText->setPalette(palette);
}

void TKASSAExport::FormShow()
{
    setWindowTitle(QString());
    Buttons = bbSave | bbCancel;
    TQorBlankForm::FormShow();

    FileName = QStringLiteral("kniga.dbf");
    lText->setText(FileName);
    aSave->setText(QStringLiteral("Выгрузить"));
    aSave->setToolTip(QStringLiteral("Выгрузить"));
    bCancel->setFocus();
}

void TKASSAExport::DoSave()
{
    cash::KnigaDbf kniga(m_dm.qRIVER, QDate::currentDate());
    // First, so that an export that cannot be done neither asks nor creates anything.
    kniga.CheckAmounts();
    if (const QString conflict = FolderConflict(m_folders); !conflict.isEmpty())
        throw cash::ExportError(conflict);

    if (!QFileInfo(m_bufferDir).isDir()) {
        if (!AskYesNo(QStringLiteral("Каталог ") + m_bufferDir + QStringLiteral(" не существует"),
                QStringLiteral("Создать"), QString(), this, 0, 0))
            return;
        // mkpath also creates any missing parent folders; a failure throws rather than returning,
        // so the error reaches the caller.
        if (!QDir().mkpath(m_bufferDir))
            throw cash::ExportError(QStringLiteral("Не удалось создать каталог ") + m_bufferDir);
    }
    const QString path = QDir(m_bufferDir).filePath(FileName);
    if (QFileInfo::exists(path)
        && !AskYesNo(QString(), QStringLiteral("Заменить файл kniga.dbf"), QString(), this, 0, 1))
        return;

    // The table reads the rows the journal has fetched, which nothing changes meanwhile.
    RunJob(this, QStringLiteral("Выгрузка данных ..."), [&](TJobProgress&) { kniga.Save(path); });
    // Every row of the journal is an order of the table.
    const int count = m_dm.qRIVER.recordCount();
    // PluralForm(count) indexes this array directly, so its result must stay within 0..2.
    static const char* const orders[] = { "ордер", "ордера", "ордеров" };
    ShowInfo(QString(),
        QStringLiteral("Данные выгружены: %1 %2")
            .arg(count)
            .arg(QString::fromUtf8(orders[PluralForm(count)])),
        QStringLiteral("в файл ") + QDir::toNativeSeparators(path), this);
    // Reached only after a completed export; declining to create the folder or to replace the file
    // returns early and leaves the form open.
    TQorBlankForm::DoSave();
}

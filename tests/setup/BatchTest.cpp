// The setup's work without its window, as a package's installation steps run it: install,
// update or refresh the program files, and never a shortcut.

#include "SetupFixture.h"

#include <QFileInfo>

namespace qor::test {
namespace {

class SetupBatch : public SetupFixture
{
protected:
    SetupBatch() { job.MakeLinks = false; }

    /// The shortcuts made on the desktop and in the menu.
    QStringList Shortcuts() const
    {
        return QDir(job.DesktopDir).entryList(QDir::Files)
            + QDir(job.MenuDir).entryList(QDir::Files);
    }

    static void AddClient(const QString& dbFile, const QString& name)
    {
        auto c = ConnectFile(dbFile);
        Exec(*c,
            QStringLiteral("INSERT INTO S_KLIEN (NMR, KLIEN, STS) VALUES (GEN_ID(ENTITY_ID, 1), '")
                + name + QStringLiteral("', '')"));
    }
};

// A package installs, is installed again (a newer build of the same version), is removed with
// its data kept, and is installed once more: each time the folder ends up holding the delivered
// program with the data it had.
TEST_F(SetupBatch, InstallsRefreshesAndRestoresTheProgramFiles)
{
    const QString inst = base + QStringLiteral("/var/opt/river");
    const QString db = inst + QStringLiteral("/data/river.fdb");
    ASSERT_TRUE(job.InstallOrUpdate(inst)) << Progress().toStdString();
    EXPECT_EQ(ReadFile(inst + QStringLiteral("/river")), QByteArray("the new program\n"));
    EXPECT_TRUE(QFileInfo::exists(inst + QStringLiteral("/river.ini")));
    EXPECT_EQ(
        ServerValue(db, QStringLiteral("select VER from S_OFFIC")), QStringLiteral("2026-12-15"));
    EXPECT_EQ(lines.last(), QStringLiteral(" · Готово"));
    EXPECT_FALSE(Progress().contains(QStringLiteral("Ярлык"))) << Progress().toStdString();
    EXPECT_EQ(Shortcuts(), QStringList());
    AddClient(db, QStringLiteral("Петров"));

    // The same data version: the program files are put in place, the data left as they are.
    WriteFile(inst + QStringLiteral("/river"), "an earlier build\n");
    ASSERT_TRUE(job.InstallOrUpdate(inst)) << Progress().toStdString();
    EXPECT_EQ(ReadFile(inst + QStringLiteral("/river")), QByteArray("the new program\n"));
    EXPECT_TRUE(Progress().contains(inst
        + QStringLiteral(": содержит программу версии от 15.12.2026. Обновление не требуется.")))
        << Progress().toStdString();
    EXPECT_TRUE(Progress().contains(QStringLiteral(" · Замена файлов программы ...")));

    // The program files gone, the configuration and the data kept: whole again.
    ASSERT_TRUE(QFile::remove(inst + QStringLiteral("/river")));
    ASSERT_TRUE(QDir(inst + QStringLiteral("/reports")).removeRecursively());
    lines.clear();
    ASSERT_TRUE(job.InstallOrUpdate(inst)) << Progress().toStdString();
    EXPECT_EQ(ReadFile(inst + QStringLiteral("/river")), QByteArray("the new program\n"));
    EXPECT_TRUE(QFileInfo::exists(inst + QStringLiteral("/reports/p_d.fr3")));
    EXPECT_TRUE(Progress().contains(
        QStringLiteral(" · Восстановление файлов программы в каталоге ") + inst))
        << Progress().toStdString();
    EXPECT_EQ(ServerValue(db, QStringLiteral("select KLIEN from S_KLIEN where KLIEN = 'Петров'")),
        QStringLiteral("Петров"));
    EXPECT_EQ(Shortcuts(), QStringList());
}

// Older data are updated as the window's update does it, without a shortcut.
TEST_F(SetupBatch, UpdatesAnOlderInstallation)
{
    const QString inst = base + QStringLiteral("/River");
    LayOlderInstallation(inst, false, QStringLiteral("01.01.2010"));
    ASSERT_TRUE(job.InstallOrUpdate(inst)) << Progress().toStdString();
    EXPECT_EQ(ServerValue(inst + QStringLiteral("/data/river.fdb"),
                  QStringLiteral("select VER from S_OFFIC")),
        QStringLiteral("2026-12-15"));
    EXPECT_EQ(ReadFile(inst + QStringLiteral("/river")), QByteArray("the new program\n"));
    EXPECT_TRUE(Progress().contains(QStringLiteral(" · Обновление программы ...")));
    EXPECT_EQ(lines.last(), QStringLiteral(" · Готово"));
    EXPECT_EQ(Shortcuts(), QStringList());
}

// Where neither an installation nor an update nor the program files alone will do, nothing is
// changed and the last line says why.
TEST_F(SetupBatch, RefusesWhatItMayNotTouch)
{
    const QString newer = base + QStringLiteral("/Новее");
    LayOlderInstallation(newer, false, QStringLiteral("01.01.2027"));
    const QString foreign = base + QStringLiteral("/Чужой");
    WriteFile(foreign + QStringLiteral("/notes.txt"), "not ours\n");
    const struct
    {
        const char* name;
        QString folder;
        QString last;
    } cases[] = {
        { "data newer than delivered", newer,
            QStringLiteral(" · ") + newer
                + QStringLiteral(": содержит программу версии от 01.01.2027. Обновление не "
                                 "требуется.") },
        { "a folder of other files", foreign,
            QStringLiteral(" · ") + foreign
                + QStringLiteral(": Каталог установки Программы не пуст. Установка невозможна.") },
        { "a relative folder", QStringLiteral("River"),
            QStringLiteral(" · River: Укажите корректный путь.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        EXPECT_FALSE(job.InstallOrUpdate(c.folder));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), c.last);
    }
    EXPECT_EQ(ReadFile(newer + QStringLiteral("/river")), QByteArray("the old program\n"));
    EXPECT_EQ(QDir(foreign).entryList(QDir::Files), QStringList { QStringLiteral("notes.txt") });
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("River")));

    // No server that runs: the folder is not even made.
    job.Machine.isRunning = [] { return false; };
    job.Machine.isInstalled = [] { return true; };
    job.Machine.start = [] { return false; };
    lines.clear();
    EXPECT_FALSE(job.InstallOrUpdate(base + QStringLiteral("/Без сервера")));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/Без сервера")));
    EXPECT_FALSE(lines.isEmpty());
}

} // namespace
} // namespace qor::test

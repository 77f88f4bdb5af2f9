#include "kit/ProcessRunner.h"
#include "kit/ShareSheetModel.h"
#include "platform/Paths.h"

#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

// Records each run and answers with a set exit status.
class FakeRunner final : public ProcessRunner
{
public:
    void run(const QString &program, const QStringList &arguments, std::function<void(int)> done) override
    {
        runs << QStringList{program} + arguments;
        done(status);
    }
    int status = 0;
    QList<QStringList> runs;
};

class ShareSheet : public ::testing::Test
{
protected:
    void SetUp() override { model.setRunner(&runner); }
    QStringList actionIds() const
    {
        QStringList out;
        for (const QVariant &a : model.actions())
            out << a.toMap().value("action").toString();
        return out;
    }
    QString fileWith(const QString &name, const QByteArray &bytes) const
    {
        const QString path = QDir(home.path()).filePath(name);
        test::writeFile(path, bytes);
        return path;
    }

    test::ScopedHome home;
    FakeRunner runner;
    ShareSheetModel model;
    QSignalSpy completed{&model, &ShareSheetModel::completed};
    QSignalSpy failed{&model, &ShareSheetModel::failed};
};

} // namespace

TEST_F(ShareSheet, OffersWhatFitsTheItems)
{
    const QString a = fileWith("a.pdf", "%PDF");
    const QString b = fileWith("b.txt", "b");
    struct Case {
        QVariantList items;
        QStringList actions;
    };
    const Case cases[] = {
        {{}, {}},
        {{QStringLiteral("Протокол встречи"), QUrl(QStringLiteral("https://example.org/x"))}, {"copy", "email", "save", "open"}},
        {{QUrl::fromLocalFile(a)}, {"email", "save", "open"}},
        {{a, b}, {"email"}},
        {{QStringLiteral("текст"), a}, {"copy", "email"}},
    };
    for (const Case &c : cases) {
        model.setItems(c.items);
        EXPECT_EQ(actionIds(), c.actions) << c.items.size();
    }
    model.setItems({QStringLiteral("Протокол"), QUrl(QStringLiteral("https://example.org/x")), a});
    EXPECT_EQ(model.text(), "Протокол\nhttps://example.org/x");
    EXPECT_EQ(model.files(), QStringList{a});
}

TEST_F(ShareSheet, CopyCompletesOnlyWithTheTextOnTheClipboard)
{
    model.setItems({QStringLiteral("Позвонить Ивану")});
    model.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Позвонить Ивану");
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed[0][0].toString(), "copy");
    model.setItems({});
    model.copy();
    EXPECT_EQ(completed.size(), 1);
    EXPECT_EQ(failed.size(), 1);
}

// Every item is one argument, whatever it holds: nothing goes through a shell.
TEST_F(ShareSheet, EmailRunsXdgEmailWithAnArgumentListAndReadsItsStatus)
{
    const QString a = fileWith("отчёт.pdf", "%PDF");
    model.setSubject(QStringLiteral("Итоги; rm -rf ~"));
    model.setItems({QStringLiteral("--body $(reboot) `id`"), a});
    EXPECT_EQ(model.emailArguments(), (QStringList{"--utf8", "--subject", "Итоги; rm -rf ~", "--body", "--body $(reboot) `id`", "--attach", a}));

    struct Case {
        int status;
        bool completes;
    };
    for (const Case c : {Case{0, true}, Case{3, false}, Case{-1, false}}) {
        runner.status = c.status;
        completed.clear();
        failed.clear();
        model.email();
        EXPECT_EQ(runner.runs.last().first(), "xdg-email");
        EXPECT_EQ(completed.size(), c.completes ? 1 : 0) << c.status;
        EXPECT_EQ(failed.size(), c.completes ? 0 : 1) << c.status;
        EXPECT_FALSE(model.busy());
    }
}

// The place comes from the desktop's dialog, which has asked about a file
// already there: it is replaced whole. Only a local file is a place.
TEST_F(ShareSheet, SaveToWritesThePlaceTheDialogGave)
{
    model.setItems({QStringLiteral("строка один"), QStringLiteral("строка два")});
    model.setSubject(QStringLiteral("План/неделя"));
    EXPECT_EQ(model.saveName(), "План-неделя.txt");

    const QString there = fileWith("есть.txt", "old");
    model.saveTo(QUrl::fromLocalFile(there));
    EXPECT_EQ(test::readFile(there), QByteArray("строка один\nстрока два\n"));
    ASSERT_EQ(completed.size(), 1);
    const QString other = QDir(home.path()).filePath("папка/план.txt");
    QDir().mkpath(QFileInfo(other).absolutePath());
    model.saveTo(other); // a path as well as a URL
    EXPECT_EQ(test::readFile(other), QByteArray("строка один\nстрока два\n"));
    EXPECT_EQ(model.saveFolder(), QFileInfo(other).absolutePath()) << "the next save starts there";

    for (const QVariant &place : {QVariant(QUrl("https://example.org/план.txt")), QVariant(home.path()), QVariant(QString())}) {
        completed.clear();
        failed.clear();
        model.saveTo(place);
        EXPECT_TRUE(completed.isEmpty()) << place.toString().toStdString();
        EXPECT_EQ(failed.size(), 1) << place.toString().toStdString();
    }

    // One file is copied as it is, over what was there.
    const QString pdf = fileWith("src.pdf", "%PDF-1.4 bytes");
    model.setItems({pdf});
    model.saveTo(QUrl::fromLocalFile(there));
    EXPECT_EQ(test::readFile(there), QByteArray("%PDF-1.4 bytes"));
}

TEST_F(ShareSheet, ASaveThatDoesNotFitLeavesNoFileAndSaysSo)
{
    // Texts of 6 000 and 64 000 bytes, within Qt's 16 KiB write buffer and past it;
    // and one file of 64 000 bytes copied.
    const QString big = fileWith("big.bin", QByteArray(64000, 'x'));
    for (const qsizetype letters : {3000, 32000, 0}) {
        completed.clear();
        failed.clear();
        if (letters)
            model.setItems({QString(letters, u'я')});
        else
            model.setItems({big});
        const QString path = QDir(home.path()).filePath(QStringLiteral("план-%1.txt").arg(letters));
        {
            test::FileSizeLimit full(1024);
            model.saveTo(path);
        }
        EXPECT_EQ(completed.size(), 0) << letters;
        ASSERT_EQ(failed.size(), 1) << letters;
        EXPECT_EQ(failed[0][0].toString(), "save");
        EXPECT_EQ(failed[0][1].toString(), "Файл не записался");
        EXPECT_FALSE(QFile::exists(path)) << letters;
    }
}

// Save as starts in the documents folder the XDG user dirs name, or the home
// when it is not there; without a portal on the session the sheet's own
// file dialog is asked for.
TEST(ShareSheetSaveAs, StartsInTheDocumentsFolderAndFallsBackToTheDialog)
{
    test::ScopedHome scoped;
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    const QString user = QDir(scoped.path()).filePath("user");
    QDir().mkpath(user + "/.config");
    qputenv("HOME", user.toUtf8());
    qputenv("XDG_CONFIG_HOME", (user + "/.config").toUtf8());
    test::writeFile(user + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n");
    {
        ShareSheetModel without;
        EXPECT_EQ(without.saveFolder(), user) << "no such folder: the home";
    }
    QDir().mkpath(user + "/Документы");
    ShareSheetModel model;
    EXPECT_EQ(model.saveFolder(), user + "/Документы");
    EXPECT_EQ(model.saveFolderUrl(), QUrl::fromLocalFile(user + "/Документы"));
    QSignalSpy wanted(&model, &ShareSheetModel::dialogWanted);
    model.setItems({QStringLiteral("текст")});
    model.chooseSave();
    EXPECT_EQ(wanted.size(), 1);
    EXPECT_FALSE(model.busy());
    qputenv("HOME", home);
    if (config.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);
}

// Without the portal the program's own save dialog is asked with the offered
// name and folder; the place it gives is written, whatever its name and
// folder; a dialog closed without one writes nothing; one that cannot show
// says so.
TEST_F(ShareSheet, WithoutThePortalTheOwnDialogSavesWhereItIsTold)
{
    model.setItems({QStringLiteral("итоги")});
    model.setSubject(QStringLiteral("Планёрка"));
    struct Asked {
        QString title, name, folder;
    };
    QList<Asked> asked;
    SaveFileAnswer answer;
    bool shows = true;
    model.setOwnDialog([&](const QString &title, const QString &name, const QString &folder, SaveFileAnswer done) {
        asked.append({title, name, folder});
        answer = std::move(done);
        return shows;
    });
    QSignalSpy declined(&model, &ShareSheetModel::saveDeclined);
    const QString elsewhere = QDir(home.path()).filePath("другая папка");
    QDir().mkpath(elsewhere);

    model.chooseSave();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, QStringLiteral("Сохранить как…"));
    EXPECT_EQ(asked[0].name, QStringLiteral("Планёрка.txt"));
    EXPECT_EQ(asked[0].folder, model.saveFolder());
    EXPECT_TRUE(model.busy());
    answer(elsewhere + QStringLiteral("/Итоги встречи.txt"));
    EXPECT_FALSE(model.busy());
    EXPECT_EQ(test::readFile(elsewhere + QStringLiteral("/Итоги встречи.txt")), QByteArray("итоги\n"));
    EXPECT_EQ(completed.size(), 1);
    EXPECT_EQ(model.saveFolder(), elsewhere) << "the next save starts there";

    model.chooseSave();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].folder, elsewhere);
    answer(std::nullopt);
    EXPECT_FALSE(model.busy());
    EXPECT_EQ(declined.size(), 1);
    EXPECT_EQ(completed.size(), 1);
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files).size(), 1);

    shows = false;
    model.chooseSave();
    EXPECT_FALSE(model.busy());
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][1].toString(), QStringLiteral("Окно сохранения не открылось"));
}

TEST_F(ShareSheet, OpenWithOpensASavedCopyAndReadsTheExitStatus)
{
    model.setItems({QStringLiteral("текст заметки")});
    runner.status = 0;
    model.openWith();
    ASSERT_EQ(runner.runs.size(), 1);
    ASSERT_EQ(runner.runs[0].size(), 2);
    EXPECT_EQ(runner.runs[0][0], "xdg-open");
    const QString copy = runner.runs[0][1];
    EXPECT_TRUE(copy.startsWith(Paths::scratchDir())) << copy.toStdString();
    EXPECT_TRUE(copy.endsWith(".txt"));
    EXPECT_EQ(test::readFile(copy), QByteArray("текст заметки\n"));
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed[0][0].toString(), "open");

    runner.status = 4; // xdg-open: no program for the file
    model.openWith();
    EXPECT_EQ(completed.size(), 1);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].toString(), "open");
}

TEST_F(ShareSheet, ASavedFileNeverRunsAndOpenWithCanBeWithheld)
{
    const QString script = fileWith("run.sh", "#!/bin/sh\necho hi\n");
    QFile(script).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                 | QFileDevice::ExeUser | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                 | QFileDevice::ReadOther | QFileDevice::ExeOther);
    model.setItems({script});
    model.setOpensWith(false);
    QStringList offered;
    for (const QVariant &a : model.actions())
        offered << a.toMap().value("action").toString();
    EXPECT_EQ(offered, QStringList({"email", "save"}));
    model.openWith();
    EXPECT_TRUE(runner.runs.isEmpty());

    model.saveTo(QUrl::fromLocalFile(QDir(home.path()).filePath("копия.sh")));
    ASSERT_EQ(completed.size(), 1);
    const QFileInfo saved(QDir(home.path()).filePath("копия.sh"));
    EXPECT_EQ(test::readFile(saved.filePath()), QByteArray("#!/bin/sh\necho hi\n"));
    EXPECT_EQ(saved.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup
                                     | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(saved.permissions() & QFileDevice::ReadOwner);
}

// The real runner: an argument list reaches the program as it is; a missing program is -1.
TEST(SystemProcessRunner, RunsWithArgumentsAndReadsTheStatus)
{
    SystemProcessRunner runner;
    int status = 99;
    runner.run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("test \"$1\" = 'a b;c' && exit 7"), QStringLiteral("x"), QStringLiteral("a b;c")},
               [&](int s) { status = s; });
    ASSERT_TRUE(test::waitFor([&] { return status != 99; }));
    EXPECT_EQ(status, 7);
    status = 99;
    runner.run(QStringLiteral("no-such-program-here"), {}, [&](int s) { status = s; });
    EXPECT_EQ(status, -1);
}

#include "people/NickEditorModel.h"

#include "kit/Navigation.h"
#include "cloud/CloudTestSupport.h"
#include "cloud/SecondClient.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>

namespace dunmar {
namespace {

class NickEditorModelTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        editor.setCloud(cloud.get());
        editor.setNav(&nav);
    }
    // Lets the network answer without moving time.
    void events(qint64 realMs = 20)
    {
        QEventLoop loop;
        QTimer::singleShot(realMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    void until(const std::function<bool()> &done)
    {
        QElapsedTimer real;
        real.start();
        while (!done() && real.elapsed() < 30'000)
            events(2);
        EXPECT_TRUE(done());
    }
    int checks() const { return backend.count(QStringLiteral("nickCheck")); }
    QString lastChecked() const
    {
        const auto *r = backend.last(QStringLiteral("nickCheck"));
        return r ? QJsonDocument::fromJson(r->body).object().value("nick").toString() : QString();
    }

    Navigation nav;
    NickEditorModel editor;
};

TEST_F(NickEditorModelTest, LocalRulesDecideTheLineAndAskNothing)
{
    registered();
    const QString rule = QStringLiteral(
        "Латиница, цифры, _ и . — от 3 до 24 знаков. По нику вас найдут, телефон и почту никто не видит.");
    const QString length = QStringLiteral("Ник — от 3 до 24 знаков");
    const QString letters = QStringLiteral("Только латиница, цифры, _ и .");
    const QString dots = QStringLiteral("Точка — не в начале, не в конце и не две подряд");
    const struct {
        QString text, kind, line;
    } cases[] = {
        {"", "rule", rule},
        {"   ", "rule", rule},
        {"ab", "problem", length},
        {QString(25, u'a'), "problem", length},
        {"@@ivan", "problem", letters},
        {"иван", "problem", letters},
        {"iv-an", "problem", letters},
        {"iv an", "problem", letters},
        {".ivan", "problem", dots},
        {"ivan.", "problem", dots},
        {"iv..an", "problem", dots},
        {"abc", "checking", "Проверяю…"},
        {QString(24, u'b'), "checking", "Проверяю…"},
        {"_iv__an_", "checking", "Проверяю…"},
        {"  @Ivan.P ", "checking", "Проверяю…"},
    };
    for (const auto &c : cases) {
        editor.setText(QStringLiteral("x")); // a fresh change each time
        editor.setText(c.text);
        EXPECT_EQ(editor.statusKind(), c.kind) << c.text.toStdString();
        EXPECT_EQ(editor.statusText(), c.line) << c.text.toStdString();
        EXPECT_FALSE(editor.canSave()) << c.text.toStdString(); // a problem, or the check still waiting
    }
    EXPECT_EQ(checks(), 0);
}

TEST_F(NickEditorModelTest, OneCheckPerPauseAndAStaleAnswerIsDropped)
{
    registered();
    editor.setText(QStringLiteral("  @Ivan.P "));
    clock->advance(500);
    editor.setText(QStringLiteral("ivan.pe"));
    clock->advance(500);
    EXPECT_EQ(checks(), 0);
    clock->advance(100);
    until([&] { return !editor.checking(); });
    EXPECT_EQ(checks(), 1);
    EXPECT_EQ(lastChecked(), QStringLiteral("ivan.pe"));
    EXPECT_EQ(editor.statusKind(), QStringLiteral("free"));
    EXPECT_EQ(editor.statusText(), QStringLiteral("Свободен"));
    EXPECT_TRUE(editor.canSave());

    // Changing case, spaces or "@" keeps the verdict: the same nickname.
    editor.setText(QStringLiteral("@IVAN.PE"));
    EXPECT_EQ(editor.statusKind(), QStringLiteral("free"));

    // The asked text changes before its answer comes: the answer is not stored.
    editor.setText(QStringLiteral("anna.k"));
    clock->advance(600); // the request for "anna.k" is on its way
    editor.setText(QStringLiteral("anna.kk"));
    until([&] { return checks() == 2; });
    events(200);
    EXPECT_EQ(lastChecked(), QStringLiteral("anna.k"));
    ASSERT_TRUE(editor.verdict());
    EXPECT_EQ(editor.verdict()->nick, QStringLiteral("ivan.pe"));
    EXPECT_TRUE(editor.checking()); // the newer run's pause
    EXPECT_EQ(editor.statusText(), QStringLiteral("Проверяю…"));
}

TEST_F(NickEditorModelTest, ATakenNicknameShowsTheRefusalAndReturnStillSaves)
{
    registered();
    test::SecondClient other(backend, home.path());
    settle(other.cloud->registerDevice());
    settle(other.cloud->setNick(QStringLiteral("anna.k")));

    editor.setText(QStringLiteral("Anna.K"));
    clock->advance(600);
    until([&] { return !editor.checking(); });
    EXPECT_EQ(editor.statusKind(), QStringLiteral("taken"));
    EXPECT_EQ(editor.statusText(), QStringLiteral("Этот ник занят"));
    EXPECT_FALSE(editor.canSave());

    backend.handle(QStringLiteral("nickCheck"), test::TestBackend::Access::Account, [](const test::BackendCall &) {
        return test::BackendReply::ok(QJsonObject{{"ok", false}, {"error", "Ник зарезервирован"}});
    });
    editor.setText(QStringLiteral("admin"));
    clock->advance(600);
    until([&] { return !editor.checking(); });
    EXPECT_EQ(editor.statusText(), QStringLiteral("Ник зарезервирован"));

    // Return saves any text that passes the rules; the back end's refusal shows.
    editor.setText(QStringLiteral("anna.k"));
    editor.save();
    until([&] { return backend.count(QStringLiteral("nickSet")) == 2 && !editor.saving(); });
    EXPECT_EQ(editor.statusKind(), QStringLiteral("error"));
    EXPECT_EQ(editor.statusText(), QStringLiteral("Ник занят"));
    EXPECT_TRUE(editor.editMode());
    editor.setText(QStringLiteral("anna.kz"));
    EXPECT_NE(editor.statusKind(), QStringLiteral("error")); // a change clears it
}

TEST_F(NickEditorModelTest, SaveCopyShareEditAndRemove)
{
    registered();
    editor.setText(QStringLiteral(" @Ivan.P"));
    clock->advance(600);
    until([&] { return !editor.checking(); });
    ASSERT_TRUE(editor.canSave());
    editor.save();
    until([&] { return !editor.saving() && backend.count(QStringLiteral("nickSet")) == 1; });
    const auto *sent = backend.last(QStringLiteral("nickSet"));
    EXPECT_EQ(QJsonDocument::fromJson(sent->body).object().value("nick"), QStringLiteral("ivan.p"));
    EXPECT_EQ(editor.currentNick(), QStringLiteral("ivan.p"));
    EXPECT_FALSE(editor.editMode());
    EXPECT_EQ(nav.notice().text, QStringLiteral("Ник сохранён: @ivan.p"));
    EXPECT_EQ(nav.notice().icon, QStringLiteral("at"));

    editor.copyNick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("@ivan.p"));
    EXPECT_EQ(nav.notice().text, QStringLiteral("Ник скопирован"));
    EXPECT_EQ(editor.shareText(), QStringLiteral("Я в Дунмаре: @ivan.p. Найди меня по нику или открой ссылку: "
                                                 "https://dunmar.app/u/ivan.p"));

    const int asked = checks();
    editor.beginEdit();
    EXPECT_TRUE(editor.editMode());
    EXPECT_EQ(editor.text(), QStringLiteral("ivan.p"));
    EXPECT_EQ(editor.statusText(), QStringLiteral("Это ваш ник"));
    EXPECT_FALSE(editor.canSave());
    EXPECT_TRUE(editor.showsCancel());
    EXPECT_TRUE(editor.showsRemove());
    clock->advance(1000);
    EXPECT_EQ(checks(), asked); // the own nickname is never asked about
    editor.cancelEdit();
    EXPECT_FALSE(editor.editMode());

    editor.removeNick();
    until([&] { return !editor.saving() && backend.count(QStringLiteral("nickSet")) == 2; });
    EXPECT_EQ(nav.notice().text, QStringLiteral("Ник убран"));
    EXPECT_EQ(editor.currentNick(), QString());
    EXPECT_TRUE(editor.editMode());
    EXPECT_FALSE(editor.showsRemove());
}

TEST_F(NickEditorModelTest, TheLinkCarriesTheNicknameAsOneSegment)
{
    EXPECT_EQ(NickEditorModel::nickLink(QStringLiteral("ivan.p")), QStringLiteral("https://dunmar.app/u/ivan.p"));
    EXPECT_EQ(NickEditorModel::nickLink(QStringLiteral("a/b?c#d")), QStringLiteral("https://dunmar.app/u/a%2Fb%3Fc%23d"));
    EXPECT_EQ(NickEditorModel::nickLink(QStringLiteral("a b")), QStringLiteral("https://dunmar.app/u/a%20b"));
}

} // namespace
} // namespace dunmar

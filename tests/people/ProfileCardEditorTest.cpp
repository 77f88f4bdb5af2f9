#include "people/ProfileCardEditor.h"

#include "kit/Navigation.h"
#include "cloud/CloudTestSupport.h"
#include "people/ProfileCache.h"

#include <QJsonDocument>

namespace dunmar {
namespace {

class ProfileCardEditorTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        editor.setCache(&cache);
        editor.setCloud(cloud.get());
        editor.setNav(&nav);
        cache.setCloud(cloud.get());
    }
    // Moves time on while letting the network answer.
    void pass(qint64 ms)
    {
        for (qint64 t = 0; t < ms; t += 50) {
            clock->advance(50);
            QEventLoop loop;
            QTimer::singleShot(1, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    void settleSave()
    {
        QElapsedTimer real;
        real.start();
        while (editor.saving() && real.elapsed() < 30'000) {
            QEventLoop loop;
            QTimer::singleShot(2, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    QJsonObject lastBody() const
    {
        const auto *r = backend.last("profileSet");
        return r ? QJsonDocument::fromJson(r->body).object() : QJsonObject{};
    }

    ProfileCache cache;
    Navigation nav;
    ProfileCardEditor editor;
};

TEST_F(ProfileCardEditorTest, TypingSavesOnceASecondAfterTheLastKey)
{
    const QString me = registered();
    editor.setStatus("в");
    pass(400);
    editor.setStatus("в о");
    pass(400);
    editor.setStatus("в отпуске  ");
    EXPECT_EQ(editor.stateText(), QStringLiteral("Сохраню через секунду"));
    pass(900);
    EXPECT_EQ(backend.count("profileSet"), 0);
    pass(150);
    settleSave();
    EXPECT_EQ(backend.count("profileSet"), 1);
    const QJsonObject body = lastBody();
    EXPECT_EQ(body.value("status"), QStringLiteral("в отпуске"));
    EXPECT_EQ(body.value("about"), QString());
    EXPECT_EQ(body.value("emoji"), QString());
    EXPECT_EQ(body.value("sticker"), QString());
    EXPECT_EQ(body.value("color"), QString());
    EXPECT_EQ(body.value("hidePresence"), false);
    EXPECT_FALSE(body.contains("name"));
    EXPECT_FALSE(body.contains("schedule"));
    EXPECT_EQ(editor.stateText(), QStringLiteral("Сохранено"));
    EXPECT_EQ(cache.card(me)->status, QStringLiteral("в отпуске"));
    EXPECT_TRUE(cache.askedAt(me));
}

TEST_F(ProfileCardEditorTest, ABlankCardNeverLoadedIsNotSent)
{
    registered();
    EXPECT_FALSE(editor.stateVisible());
    editor.setShowPresence(false);
    pass(2000);
    EXPECT_EQ(backend.count("profileSet"), 0);
    editor.setAbout("Строю мосты");
    pass(1100);
    settleSave();
    EXPECT_EQ(backend.count("profileSet"), 1);
    EXPECT_EQ(lastBody().value("hidePresence"), true);
}

TEST_F(ProfileCardEditorTest, BlanksAroundTheTextsAreNoChange)
{
    registered();
    cloud::Profile stored;
    stored.status = "в офисе";
    stored.about = "О себе";
    editor.setSaved(stored);
    EXPECT_TRUE(editor.stateVisible());
    editor.setStatus("в офисе \t");
    editor.setAbout("\n  О себе \n");
    EXPECT_FALSE(editor.cardChanged());
    pass(1500);
    EXPECT_EQ(backend.count("profileSet"), 0);
    // A line break at the end of the status is a change.
    editor.setStatus("в офисе\n");
    EXPECT_TRUE(editor.cardChanged());
}

TEST_F(ProfileCardEditorTest, LimitsCountWholeCharacters)
{
    editor.setStatus(QString(70, u'я'));
    EXPECT_EQ(editor.status(), QString(60, u'я'));
    editor.setAbout(QString(250, u'a'));
    EXPECT_EQ(editor.about(), QString(200, u'a'));
    // Sixty-one emoji: one too many, each two code units.
    QString smiles;
    for (int i = 0; i < 61; ++i)
        smiles += QString::fromUcs4(U"\U0001F600");
    editor.setStatus(smiles);
    EXPECT_EQ(editor.status().size(), 120);
}

TEST_F(ProfileCardEditorTest, TheChosenSwatchClearsTheColour)
{
    registered();
    cloud::Profile stored;
    stored.color = "#B5ABFC";
    editor.setSaved(stored);
    editor.chooseColor("#B5ABFC");
    EXPECT_EQ(editor.color(), QString());
    pass(1100);
    settleSave();
    EXPECT_EQ(lastBody().value("color"), QString());
    editor.chooseColor("#7FD1B9");
    EXPECT_EQ(editor.color(), QStringLiteral("#7FD1B9"));
    EXPECT_EQ(ProfileCardEditor::colors().size(), 8);
}

TEST_F(ProfileCardEditorTest, AFailedSaveTellsAndStaysChanged)
{
    registered();
    backend.failNext(500, 3);
    editor.setStatus("занят");
    pass(1100);
    QElapsedTimer real;
    real.start();
    while (editor.saving() && real.elapsed() < 30'000)
        pass(500);
    EXPECT_FALSE(nav.notice().text.isEmpty());
    EXPECT_EQ(nav.notice().icon, QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(editor.stateText(), QStringLiteral("Сохраню через секунду"));
    EXPECT_FALSE(editor.saved());
}

} // namespace
} // namespace dunmar

namespace dunmar {
namespace {

TEST(ProfileCardEditorSticker, LoadedFigureBecomesTheUsersCurrentOne)
{
    test::ScopedHome home;
    SettingsSuite::resetShared();
    const QString stored = QStringLiteral("party.flower.123456.square.FF0000");
    EXPECT_EQ(ProfileCardEditor::withOwnFigure(stored), stored); // capsule: no own figure
    EXPECT_EQ(ProfileCardEditor::withOwnFigure(QStringLiteral("party")), QStringLiteral("party"));
    SettingsSuite::standard()->setValue(QStringLiteral("mascotStyle"), QStringLiteral("orbit"));
    EXPECT_EQ(ProfileCardEditor::withOwnFigure(stored), QStringLiteral("party.round.F2B544.dots"));
    EXPECT_EQ(ProfileCardEditor::withOwnFigure(QStringLiteral("party")), QStringLiteral("party"));
    EXPECT_EQ(ProfileCardEditor::withOwnFigure(QStringLiteral("HELLO.a.b.c")), QStringLiteral("HELLO.a.b.c"));

    ProfileCardEditor editor;
    cloud::Profile card;
    card.sticker = stored;
    editor.setSaved(card);
    EXPECT_EQ(editor.sticker(), QStringLiteral("party.round.F2B544.dots"));
    SettingsSuite::resetShared();
}

} // namespace
} // namespace dunmar

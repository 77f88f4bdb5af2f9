// The vocabulary screen's decisions over the real preferences, stores and a
// scripted microphone and recogniser.
#include "vocabulary/VocabularySheetModel.h"

#include "kit/Navigation.h"
#include "llm/Pending.h"
#include "model/UserSettings.h"
#include "platform/SettingsSuite.h"
#include "speech/SpeechModels.h"
#include "support/TestSupport.h"
#include "tasks/TaskStore.h"

#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

class ScriptedInput : public EarInput
{
public:
    explicit ScriptedInput(int *running, std::optional<QString> failure) : m_running(running), m_failure(failure) {}
    ~ScriptedInput() override { stop(); }
    std::optional<QString> start() override
    {
        if (m_failure)
            return m_failure;
        ++*m_running;
        m_on = true;
        return std::nullopt;
    }
    void stop() override
    {
        if (std::exchange(m_on, false))
            --*m_running;
    }

private:
    int *m_running;
    std::optional<QString> m_failure;
    bool m_on = false;
};

class ScriptedEngine : public LiveEngine
{
public:
    void start() override {}
    void feed(const float *, qsizetype) override {}
    QCoro::Task<> finish() override { co_return; }
    void cancel() override {}
    void say(const QStringList &texts, const QString &unfinished = {})
    {
        QList<LiveSegment> segments;
        for (const QString &t : texts)
            segments.append({0, 1, t});
        onUpdate(segments, unfinished);
    }
};

class VocabularySheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings = std::make_unique<UserSettings>(SettingsSuite::standard());
        settings->setVocabulary({});
        sheet.setSettingsObject(settings.get());
        sheet.setNav(&nav);
        sheet.busy = [this] { return busy; };
        sheet.setEarHooks({
            [this](QStringList words) -> QCoro::Task<std::unique_ptr<LiveEngine>> {
                wordsGiven = words;
                if (gate) {
                    auto wait = gate;
                    co_await *wait;
                }
                auto engine = std::make_unique<ScriptedEngine>();
                engine_ = engine.get();
                co_return engine;
            },
            [this] {
                ++inputsMade;
                return std::make_unique<ScriptedInput>(&running, inputFailure);
            },
            [this] { return modelReady; },
        });
    }
    void waitIdle() { ASSERT_TRUE(test::waitFor([&] { return !sheet.working(); })); }
    QString writeFile(const QByteArray &bytes)
    {
        const QString path = QDir::tempPath() + QStringLiteral("/words-%1.csv").arg(++files);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    test::ScopedHome home;
    Navigation nav;
    std::unique_ptr<UserSettings> settings;
    VocabularySheetModel sheet;
    bool busy = false;
    bool modelReady = true;
    std::optional<QString> inputFailure;
    std::shared_ptr<Pending<bool>> gate;
    ScriptedEngine *engine_ = nullptr;
    QStringList wordsGiven;
    int inputsMade = 0;
    int running = 0;
    int files = 0;
};

} // namespace

TEST_F(VocabularySheet, PasteAddsWithOneNotice)
{
    EXPECT_FALSE(VocabularySheetModel::canAdd(u(" \n\t ")));
    EXPECT_TRUE(VocabularySheetModel::canAdd(u(" Сбер")));
    EXPECT_EQ(sheet.listCaption(), u("В словаре · 0"));
    sheet.addPasted(u("Сбер, Тинькофф"));
    EXPECT_EQ(settings->vocabulary(), (QStringList{u("Сбер"), u("Тинькофф")}));
    EXPECT_EQ(nav.notice().text, u("В словаре: +2 слова"));
    EXPECT_EQ(nav.notice().icon, u("character.book.closed"));
    EXPECT_EQ(sheet.listCaption(), u("В словаре · 2"));
    // Nothing new: no notice.
    nav.dismissNotice();
    sheet.addPasted(u("сбер; ,,  ."));
    EXPECT_EQ(nav.notice().text, QString());
    EXPECT_EQ(settings->vocabulary().size(), 2);
    // A word with spaces around it is stored trimmed; removal is exact.
    sheet.add({u("  Озон  ")});
    sheet.removeWord(u("озон"));
    sheet.removeWord(u("Сбер"));
    EXPECT_EQ(settings->vocabulary(), (QStringList{u("Тинькофф"), u("Озон")}));
    EXPECT_EQ(sheet.exportText(), u("Тинькофф\nОзон"));
}

TEST_F(VocabularySheet, FilesAreStrictUtf8AndBounded)
{
    sheet.importFile(QUrl::fromLocalFile(writeFile(u("Северсталь,Ламинат\nСеверсталь\r\nКерамзит\n").toUtf8())));
    EXPECT_EQ(settings->vocabulary(), (QStringList{u("Северсталь"), u("Ламинат"), u("Керамзит")}));
    EXPECT_EQ(nav.notice().text, u("В словаре: +3 слова"));
    nav.dismissNotice();
    QStringEncoder cp1251("windows-1251");
    const QByteArray legacy = cp1251(u("Газпром, Лукойл"));
    ASSERT_FALSE(legacy.isEmpty());
    sheet.importFile(QUrl::fromLocalFile(writeFile(legacy)));
    QByteArray large(VocabularySheetModel::kMaxFileBytes + 1, ' ');
    large.replace(0, 8, "Росатом,");
    sheet.importFile(QUrl::fromLocalFile(writeFile(large)));
    sheet.importFile(QUrl::fromLocalFile(QDir::tempPath() + "/absent.csv"));
    sheet.importFile(QUrl("https://example.org/words.csv"));
    EXPECT_EQ(settings->vocabulary().size(), 3);
    EXPECT_EQ(nav.notice().text, QString());
}

// Before: the suggestions were worked out again on every redraw.
TEST_F(VocabularySheet, SuggestionsAreWorkedOutWhenTheirSourcesChange)
{
    TaskStore tasks;
    sheet.setTasksObject(&tasks);
    TaskItem a, b;
    a.title = u("позвонить в Jira");
    b.title = u("починить Jira");
    tasks.add({a, b});
    EXPECT_EQ(sheet.suggestions(), QStringList{u("Jira")});
    const int computed = sheet.suggestionSource()->computations();
    sheet.suggestions();
    sheet.suggestions();
    EXPECT_EQ(sheet.suggestionSource()->computations(), computed);
    sheet.addFromCard({u("Jira")}); // the vocabulary changed
    EXPECT_EQ(sheet.suggestions(), QStringList());
    EXPECT_EQ(sheet.suggestionSource()->computations(), computed + 1);
    TaskItem c;
    c.title = u("написать в Slack и Slack");
    tasks.add({c});
    EXPECT_EQ(sheet.suggestions(), QStringList{u("Slack")});
    EXPECT_EQ(sheet.suggestionSource()->computations(), computed + 2);
}

TEST_F(VocabularySheet, SpokenTermsJoinTheHeardList)
{
    settings->setVocabulary({u("Озон")});
    sheet.toggleListening();
    waitIdle();
    ASSERT_TRUE(sheet.listening());
    EXPECT_EQ(wordsGiven, QStringList{u("Озон")});
    EXPECT_EQ(running, 1);
    EXPECT_EQ(sheet.earText(), u("Слушаю — называйте слова через паузу"));
    EXPECT_EQ(sheet.voiceButtonTitle(), u("Готово"));
    engine_->say({u("северсталь"), u("озон")}, u("лами"));
    EXPECT_EQ(sheet.earText(), u("северсталь, озон, лами"));
    engine_->say({u("северсталь, ламинат и керамзит"), u("ОЗОН. Северсталь")});
    sheet.toggleListening();
    waitIdle();
    EXPECT_FALSE(sheet.listening());
    EXPECT_EQ(running, 0);
    EXPECT_EQ(sheet.heard(), (QStringList{u("Северсталь"), u("Ламинат"), u("Керамзит")}));
    EXPECT_TRUE(settings->vocabulary() == QStringList{u("Озон")}); // read, never written here
    // A word of the card joins the list and leaves the card; then all the rest.
    sheet.addFromCard({u("Ламинат")});
    EXPECT_EQ(sheet.heard(), (QStringList{u("Северсталь"), u("Керамзит")}));
    sheet.addFromCard(sheet.heard());
    EXPECT_TRUE(sheet.heard().isEmpty());
    EXPECT_EQ(settings->vocabulary(), (QStringList{u("Озон"), u("Ламинат"), u("Северсталь"), u("Керамзит")}));
    EXPECT_EQ(nav.notice().text, u("В словаре: +2 слова"));
    // Nothing said: the heard list stays as it was.
    sheet.toggleListening();
    waitIdle();
    sheet.toggleListening();
    waitIdle();
    EXPECT_TRUE(sheet.heard().isEmpty());
}

TEST_F(VocabularySheet, ABusyFlowOrAMissingModelTouchesNoMicrophone)
{
    busy = true;
    sheet.toggleListening();
    waitIdle();
    EXPECT_EQ(nav.notice().text, u("Сейчас идёт запись — словарь после неё"));
    EXPECT_EQ(nav.notice().icon, u("mic.slash"));
    EXPECT_EQ(inputsMade, 0);
    busy = false;
    modelReady = false;
    sheet.toggleListening();
    waitIdle();
    EXPECT_EQ(sheet.earError(), u("Модель речи не скачана"));
    EXPECT_EQ(sheet.modelOffer(), u("Скачать модель речи"));
    EXPECT_EQ(inputsMade, 0);
    EXPECT_FALSE(sheet.listening());
    // A failing capture: its description, nothing left running; the next start clears it.
    modelReady = true;
    inputFailure = u("нет микрофона");
    sheet.toggleListening();
    waitIdle();
    EXPECT_EQ(sheet.earError(), u("Не получилось слушать: нет микрофона"));
    EXPECT_EQ(sheet.modelOffer(), QString()) << "the offer only while the model is missing";
    EXPECT_EQ(running, 0);
    inputFailure.reset();
    sheet.toggleListening();
    waitIdle();
    EXPECT_EQ(sheet.earError(), QString());
    EXPECT_TRUE(sheet.listening());
}

// No speech model: the card names it and offers its download with the size the
// hub listed last; the offer starts the download and opens the model's page.
TEST_F(VocabularySheet, AMissingSpeechModelIsOfferedWithItsSize)
{
    SettingsSuite suite(QStringLiteral("vocabulary-offer-test"), home.path() + QStringLiteral("/offer-test.json"));
    suite.setValue(QLatin1String(SpeechModels::kBytesKey), QVariant::fromValue(qint64(1'617'000'000)));
    SpeechModels models(&suite, nullptr, nullptr);
    ASSERT_EQ(models.whisper().kind, SpeechModelState::Kind::Missing);
    VocabularySheetModel card;
    card.setSettingsObject(settings.get());
    card.setNav(&nav);
    card.setSpeechModels(&models);
    EXPECT_EQ(card.modelOffer(), QString()) << "nothing offered before a tap";
    card.toggleListening();
    ASSERT_TRUE(test::waitFor([&] { return !card.working(); }));
    EXPECT_FALSE(card.listening());
    EXPECT_EQ(card.earError(), u("Модель речи не скачана"));
    EXPECT_EQ(card.modelOffer(), u("Скачать модель речи · 1,6 ГБ"));

    nav.setSheet(AppSheet::of(AppSheet::Kind::Voice));
    card.takeModelOffer();
    EXPECT_EQ(nav.screen().kind, AppScreen::Kind::Settings);
    EXPECT_TRUE(nav.openRecognition());
    EXPECT_FALSE(nav.sheet().shown());
    EXPECT_NE(models.whisper().kind, SpeechModelState::Kind::Missing) << "the download did not start";
    EXPECT_EQ(card.modelOffer(), QString());
    EXPECT_EQ(card.earError(), QString());

    // The download failed without saying why: the next tap says so, still offering it.
    ASSERT_TRUE(test::waitFor([&] { return models.whisper().kind == SpeechModelState::Kind::Failed; }));
    card.toggleListening();
    ASSERT_TRUE(test::waitFor([&] { return !card.working(); }));
    EXPECT_EQ(card.earError(), u("Модель речи не скачалась"));
    EXPECT_EQ(card.modelOffer(), u("Скачать модель речи · 1,6 ГБ"));
}

// Before: a tap while a start waited for its recogniser began a second capture.
TEST_F(VocabularySheet, ATapWhileAStartWaitsIsIgnored)
{
    gate = std::make_shared<Pending<bool>>();
    sheet.toggleListening();
    EXPECT_TRUE(sheet.working());
    sheet.toggleListening();
    sheet.toggleListening();
    EXPECT_EQ(inputsMade, 1);
    gate->resolve(true);
    waitIdle();
    EXPECT_TRUE(sheet.listening());
    EXPECT_EQ(running, 1);
}

TEST_F(VocabularySheet, LeavingTheScreenEndsTheListening)
{
    sheet.toggleListening();
    waitIdle();
    engine_->say({u("Газпром")});
    sheet.cancel();
    EXPECT_FALSE(sheet.listening());
    EXPECT_EQ(running, 0);
    EXPECT_TRUE(sheet.heard().isEmpty());
    // Cancelled while the recogniser was still coming: nothing survives.
    gate = std::make_shared<Pending<bool>>();
    sheet.toggleListening();
    sheet.cancel();
    EXPECT_EQ(running, 0);
    gate->resolve(true);
    waitIdle();
    EXPECT_FALSE(sheet.listening());
    EXPECT_EQ(running, 0);
}

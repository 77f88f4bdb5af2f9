// The voice card on the real speech engine: the fixture speech model placed
// where the program looks for its model, loaded by the speech models, heard
// through the streaming recogniser.
#include "FixtureWhisper.h"

#include "model/UserSettings.h"
#include "platform/SettingsSuite.h"
#include "speech/SpeechModels.h"
#include "support/TestSupport.h"
#include "vocabulary/VocabularySheetModel.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace dunmar;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// A microphone that says what the test feeds it.
class FedInput : public EarInput
{
public:
    explicit FedInput(FedInput **current) : m_current(current) {}
    ~FedInput() override { stop(); }
    std::optional<QString> start() override
    {
        *m_current = this;
        return std::nullopt;
    }
    void stop() override
    {
        if (*m_current == this)
            *m_current = nullptr;
    }

private:
    FedInput **m_current;
};

} // namespace

TEST(VocabularyEarOnTheSpeechModel, TheSpokenSentenceBecomesHeardTerms)
{
    test::ScopedHome home;
    const QString folder = SpeechModels::whisperModelFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    nn::test::writeFixtureWhisper(folder.toStdString(), "Северсталь, ламинат и керамзит");
    QFile marker(folder + QLatin1Char('/') + QLatin1String(SpeechModels::kMarker));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    SettingsSuite suite(QStringLiteral("ear-model-test"), home.path() + QStringLiteral("/ear-model-test.json"));
    SpeechModels models(&suite, nullptr, nullptr);
    ASSERT_EQ(models.whisper().kind, SpeechModelState::Kind::Ready);
    UserSettings settings(SettingsSuite::standard());
    settings.setVocabulary({u("Ламинат")});

    VocabularySheetModel sheet;
    sheet.setSettingsObject(&settings);
    FedInput *input = nullptr;
    sheet.setEarHooks({
        whisperLiveFactory(&models, [] { return false; }),
        [&input] { return std::make_unique<FedInput>(&input); },
        [&models] { return models.whisper().kind == SpeechModelState::Kind::Ready; },
    });

    sheet.toggleListening();
    ASSERT_TRUE(test::waitFor([&] { return sheet.listening(); }, 30000)) << sheet.earError().toStdString();
    ASSERT_NE(input, nullptr);
    std::vector<float> tone(32000);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.3 * std::sin(2 * std::numbers::pi * 440 * double(i) / 16000));
    input->onSamples(tone.data(), qsizetype(tone.size()));
    sheet.toggleListening();
    ASSERT_TRUE(test::waitFor([&] { return !sheet.listening() && !sheet.working(); }, 30000));

    // "и" is one letter: no term; "Ламинат" is in the vocabulary already.
    EXPECT_EQ(sheet.heard(), (QStringList{u("Северсталь"), u("Керамзит")}));
    EXPECT_EQ(input, nullptr) << "the microphone is closed";
    EXPECT_TRUE(sheet.earError().isEmpty());
}

// The test model hub for journeys, serving the fixture speech model (it writes
// one sentence whatever it hears) as the published Whisper repository (its
// address goes in DUNMAR_SPEECH_HUB). Options: see HubProgram.h.
#include "FixtureWhisper.h"
#include "hub/HubProgram.h"
#include "speech/SpeechModels.h"

#include <QCoreApplication>

using namespace dunmar;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    test::HubProgram hub(QStringLiteral("speech_test_hub"), 10);
    hub.options.addOption({"sentence", "What the model writes.", "text"});
    hub.process(app);
    try {
        const QString sentence = hub.options.value("sentence");
        nn::test::writeFixtureWhisper(hub.modelDir().toStdString(),
                                      sentence.isEmpty() ? nn::test::kFixtureSentence : sentence.toStdString());
    } catch (const std::exception &e) {
        hub.fail(QString::fromUtf8(e.what()));
    }
    return hub.serve({QString::fromLatin1(SpeechModels::kWhisperRepository)});
}

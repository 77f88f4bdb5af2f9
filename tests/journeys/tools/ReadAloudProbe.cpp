// Reading aloud with the program's own speech engine, for the journeys: it
// reads one text with ReadAloud and says what happens.
//
//   journey_read_aloud (--text <text> | --length <n>) [--english]
//
// It toggles once at start and again for each line "toggle" on its stdin;
// a line "other" toggles a second reader with the same text, whose lines
// end in " 2". It ends when its stdin ends. It prints "handed <n>" with the characters
// the engine was handed each time it starts, "speaking" or "quiet" at each
// change, and "took <ms>" with the time each toggle held the main thread.
// --length reads numbered words, n characters in all.
#include "platform/ReadAloud.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>

#include <cstdio>

#include <unistd.h>

namespace {

using dunmar::ReadAloud;
using dunmar::SpeechEngine;

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The program's engine, telling how much it was handed.
class TellingEngine : public SpeechEngine
{
public:
    TellingEngine() : m_engine(ReadAloud::systemEngine())
    {
        m_engine->ended = [this] {
            if (ended)
                ended();
        };
    }
    bool say(const QString &text, bool russian) override
    {
        ::say(QStringLiteral("handed %1").arg(text.size()));
        return m_engine->say(text, russian);
    }
    void stop() override { m_engine->stop(); }

private:
    std::unique_ptr<SpeechEngine> m_engine;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("text"), QStringLiteral("The text to read."), QStringLiteral("text")},
        {QStringLiteral("length"), QStringLiteral("Read numbered words, this many characters."), QStringLiteral("n")},
        {QStringLiteral("english"), QStringLiteral("The interface is English.")},
    });
    parser.process(app);
    QString text = parser.value(QStringLiteral("text"));
    if (parser.isSet(QStringLiteral("length"))) {
        const int n = parser.value(QStringLiteral("length")).toInt();
        for (int i = 1; text.size() < n; ++i)
            text += QStringLiteral("слово%1 ").arg(i);
        text.truncate(n);
    }
    if (text.isEmpty()) {
        std::fputs("read aloud probe: give --text or --length\n", stderr);
        return 2;
    }

    ReadAloud::setInterfaceRussian(!parser.isSet(QStringLiteral("english")));
    ReadAloud::setEngineFactory([] { return std::make_unique<TellingEngine>(); });
    ReadAloud first, second;
    const auto watch = [&app](ReadAloud &reader, const QString &suffix) {
        QObject::connect(&reader, &ReadAloud::speakingChanged, &app, [&reader, suffix] {
            say((reader.speaking() ? QStringLiteral("speaking") : QStringLiteral("quiet")) + suffix);
        });
    };
    watch(first, {});
    watch(second, QStringLiteral(" 2"));

    const auto toggle = [&text](ReadAloud &reader) {
        QElapsedTimer held;
        held.start();
        reader.toggle(text);
        say(QStringLiteral("took %1").arg(held.elapsed()));
    };

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[256];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            input.setEnabled(false);
            first.stop();
            second.stop();
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, n);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
            const QByteArray line = pending.left(end).trimmed();
            if (line == "toggle")
                toggle(first);
            else if (line == "other")
                toggle(second);
        }
    });
    toggle(first);
    return app.exec();
}

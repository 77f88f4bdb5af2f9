// The agent program of the user's computer, as journeys stand it in: it reads
// the key file the connect command wrote, says hello to the back end (online),
// takes its jobs every 0.5 s and answers each sealed. The back end's authority
// comes from DUNMAR_CLOUD_CA.
//
//   journey_computer_agent run --url <root> --key-file <path> --host <name>
//                          [--folder <dir>]... [--mode answer|long|fail|hold]
//                          [--text <answer>] [--length <n>]
//   journey_computer_agent command --key <key> [--secret <base64url>]
//                          [--agent claude|codex|custom] [--own <program>] [--edits]
//   journey_computer_agent build
//
// run: --mode answer ends each job "done" with --text; long with a text of
// --length characters; fail ends it "failed"; hold leaves it running until
// the program stops it. Prints "online <host>" once the hello is taken and
// "job <id> <status>" for each job it takes, then "task <id> <json>" with the
// envelope it opened, on one line; on SIGTERM it says it is offline and ends.
// The host it reports is "<name>|linux-x64|node 18|e2e".
// command: the connect command the program builds for that key and agent
// secret (none given: no secret), or exit 3 when the key is refused.
// build: the agent script's address and digest this build uses, one a line.
#include "computer/StandInAgent.h"

#include "computer/ConnectCommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QSslCertificate>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

using dunmar::test::StandInAgent;

void quitOnSignal(int) { QCoreApplication::quit(); }

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int fail(const char *message)
{
    std::fprintf(stderr, "computer agent: %s\n", message);
    return 2;
}

// A text of exactly n characters: numbered words, so a cut shows where it fell.
QString longText(int n)
{
    QString text;
    for (int i = 1; text.size() < n; ++i)
        text += QStringLiteral("слово%1 ").arg(i);
    text.truncate(n);
    return text;
}

QSslConfiguration trustingTestAuthority()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    QFile ca(QString::fromLocal8Bit(qgetenv("DUNMAR_CLOUD_CA")));
    if (ca.open(QIODevice::ReadOnly))
        tls.addCaCertificates(QSslCertificate::fromData(ca.readAll(), QSsl::Pem));
    return tls;
}

int command(const QCommandLineParser &args)
{
    std::optional<QByteArray> secret;
    if (args.isSet(QStringLiteral("secret"))) {
        const auto decoded = QByteArray::fromBase64Encoding(args.value(QStringLiteral("secret")).toLatin1(),
                                                            QByteArray::Base64UrlEncoding
                                                                | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.size() != 32)
            return fail("--secret takes 32 bytes in base64url");
        secret = decoded.decoded;
    }
    const auto built = dunmar::computer::connectCommand(args.value(QStringLiteral("key")),
                                                        args.isSet(QStringLiteral("edits")),
                                                        args.value(QStringLiteral("agent")),
                                                        args.value(QStringLiteral("own")), secret);
    if (!built)
        return 3;
    say(*built);
    return 0;
}

int run(QCoreApplication &app, const QCommandLineParser &args)
{
    const auto keys = StandInAgent::readKeyFile(args.value(QStringLiteral("key-file")));
    if (!keys)
        return fail("the key file has no KEY= and SECRET= of 32 bytes");
    const QUrl url(args.value(QStringLiteral("url")));
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return fail("--url takes the back end's https root");
    const QString name = args.value(QStringLiteral("host"));
    if (name.isEmpty())
        return fail("--host is required");
    const QString mode = args.value(QStringLiteral("mode"));
    const QStringList modes{QStringLiteral("answer"), QStringLiteral("long"), QStringLiteral("fail"),
                            QStringLiteral("hold")};
    if (!modes.contains(mode))
        return fail("--mode takes answer, long, fail or hold");
    bool ok = false;
    const int length = args.value(QStringLiteral("length")).toInt(&ok);
    if (mode == QLatin1String("long") && (!ok || length < 1))
        return fail("--mode long takes --length with a positive number");

    const QString host = name + QStringLiteral("|linux-x64|node 18|e2e");
    const QStringList folders = args.values(QStringLiteral("folder"));
    const QString text = args.value(QStringLiteral("text"));
    StandInAgent agent(*keys, url, trustingTestAuthority());
    QMap<QString, QString> ended; // job id: how this poll ended it
    const StandInAgent::Reply reply = [&](const StandInAgent::Task &task) -> std::optional<StandInAgent::Outcome> {
        std::optional<StandInAgent::Outcome> outcome;
        if (mode == QLatin1String("fail"))
            outcome = StandInAgent::Outcome{QStringLiteral("failed"), text};
        else if (mode == QLatin1String("long"))
            outcome = StandInAgent::Outcome{QStringLiteral("done"), longText(length)};
        else if (mode == QLatin1String("answer"))
            outcome = StandInAgent::Outcome{QStringLiteral("done"), text};
        ended.insert(task.job, outcome ? outcome->status : QStringLiteral("running"));
        return outcome;
    };

    bool online = false;
    const auto tick = [&] {
        if (!online) {
            online = agent.hello(host, folders);
            if (online)
                say(QStringLiteral("online ") + name);
        }
        if (!online)
            return;
        ended.clear();
        for (const StandInAgent::Task &task : agent.take(reply)) {
            say(QStringLiteral("job %1 %2").arg(task.job, ended.value(task.job, QStringLiteral("failed"))));
            say(QStringLiteral("task %1 %2").arg(task.job, QString::fromUtf8(QJsonDocument(task.envelope).toJson(QJsonDocument::Compact))));
        }
    };
    // A poll's requests run the event loop, so a tick never starts inside another.
    QTimer poll;
    poll.setInterval(500);
    poll.setSingleShot(true);
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        tick();
        poll.start();
    });
    QTimer::singleShot(0, &app, [&] {
        tick();
        poll.start();
    });

    std::signal(SIGTERM, quitOnSignal);
    std::signal(SIGINT, quitOnSignal);
    const int code = app.exec();
    poll.stop();
    if (online)
        agent.hello(host, folders, false);
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("what"), QStringLiteral("run, command or build"));
    parser.addOptions({
        {QStringLiteral("url"), QStringLiteral("The back end's root."), QStringLiteral("url")},
        {QStringLiteral("key-file"), QStringLiteral("The key file the connect command wrote."), QStringLiteral("path")},
        {QStringLiteral("host"), QStringLiteral("The computer's host name."), QStringLiteral("name")},
        {QStringLiteral("folder"), QStringLiteral("A folder it offers for tasks."), QStringLiteral("dir")},
        {QStringLiteral("mode"), QStringLiteral("answer, long, fail or hold."), QStringLiteral("mode"),
         QStringLiteral("answer")},
        {QStringLiteral("text"), QStringLiteral("The answer to each job."), QStringLiteral("text"),
         QStringLiteral("Готово")},
        {QStringLiteral("length"), QStringLiteral("Characters of the long answer."), QStringLiteral("n")},
        {QStringLiteral("key"), QStringLiteral("The computer key."), QStringLiteral("key")},
        {QStringLiteral("secret"), QStringLiteral("The agent secret, base64url."), QStringLiteral("secret")},
        {QStringLiteral("agent"), QStringLiteral("claude, codex or custom."), QStringLiteral("id"),
         QStringLiteral("claude")},
        {QStringLiteral("own"), QStringLiteral("The own program's command."), QStringLiteral("program")},
        {QStringLiteral("edits"), QStringLiteral("Edits allowed.")},
    });
    parser.process(app);
    const QString what = parser.positionalArguments().value(0);
    if (what == QLatin1String("run"))
        return run(app, parser);
    if (what == QLatin1String("command"))
        return command(parser);
    if (what == QLatin1String("build")) {
        say(dunmar::computer::agentScriptUrl());
        say(dunmar::computer::agentScriptDigest());
        return 0;
    }
    return fail("say run, command or build");
}

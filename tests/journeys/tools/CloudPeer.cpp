// Another person for the journeys: a client of its own against the test back
// end. It registers, sets what it is told, prints "account <id>" and, with
// --stay, keeps asking the back end every 20 s (so it shows as online) until
// it is stopped. The back end's authority comes from DUNMAR_CLOUD_CA.
//
//   journey_cloud_peer --url <root> [--name N] [--nick n] [--status s]
//                      [--about a] [--sticker code] [--emoji e]
//                      [--hours "<days> <start> <end> <zone>"]
//                      [--break-minutes m] [--team code] [--stay] [--chat]
//                      [--call-tone hertz]
//
// --hours: days as weekday numbers (1 = Sunday) joined by ",", start and end
// in minutes after midnight, a zone identifier. --team joins the team of that
// code after the name is set. --chat (implies --stay) then reads one JSON
// command a line on its stdin and answers each with one JSON line on its
// stdout (CloudPeerChat.h), until its stdin ends. --call-tone (implies
// --stay) adds a call engine sending that tone, which answers every ring; with
// --chat its commands are taken too (CloudPeerCall.h).
#include "CloudPeerCall.h"
#include "CloudPeerChat.h"

#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/SettingsSuite.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <deque>

#include <unistd.h>

namespace {

using dunmar::DunmarCloud;

std::optional<dunmar::cloud::Hours> parseHours(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    dunmar::cloud::Hours hours;
    for (const QString &day : parts[0].split(QLatin1Char(',')))
        hours.days << day.toInt();
    hours.start = parts[1].toInt();
    hours.end = parts[2].toInt();
    hours.timeZone = parts[3];
    return hours;
}

QCoro::Task<int> run(DunmarCloud &cloud, const QCommandLineParser &args)
{
    co_await cloud.registerDevice();
    if (!cloud.account()) {
        std::fputs("cloud peer: no account\n", stderr);
        co_return 1;
    }
    if (args.isSet(QStringLiteral("name")))
        co_await cloud.setProfileName(args.value(QStringLiteral("name")));
    if (args.isSet(QStringLiteral("nick"))) {
        const auto set = co_await cloud.setNick(args.value(QStringLiteral("nick")));
        if (!set.first) {
            std::fputs("cloud peer: the nickname was refused\n", stderr);
            co_return 1;
        }
    }
    DunmarCloud::ProfileEdit edit;
    bool card = false;
    const std::pair<const char *, std::optional<QString> *> texts[] = {
        {"status", &edit.status}, {"about", &edit.about}, {"sticker", &edit.sticker}, {"emoji", &edit.emoji}};
    for (const auto &[key, field] : texts)
        if (args.isSet(QLatin1String(key))) {
            *field = args.value(QLatin1String(key));
            card = true;
        }
    if (args.isSet(QStringLiteral("hours"))) {
        edit.schedule = parseHours(args.value(QStringLiteral("hours")));
        if (!edit.schedule) {
            std::fputs("cloud peer: --hours takes \"<days> <start> <end> <zone>\"\n", stderr);
            co_return 2;
        }
        card = true;
    }
    if (card && !co_await cloud.setProfile(edit)) {
        std::fputs("cloud peer: the card was refused\n", stderr);
        co_return 1;
    }
    if (args.isSet(QStringLiteral("break-minutes"))) {
        const int minutes = args.value(QStringLiteral("break-minutes")).toInt();
        const QDateTime until = dunmar::Clock::instance().now().addSecs(qint64(minutes) * 60);
        if (!co_await cloud.setStatus(QStringLiteral("coffee"), until)) {
            std::fputs("cloud peer: the break was refused\n", stderr);
            co_return 1;
        }
    }
    if (args.isSet(QStringLiteral("team"))) {
        const std::optional<QString> failed = co_await cloud.joinTeam(args.value(QStringLiteral("team")));
        if (failed) {
            std::fprintf(stderr, "cloud peer: the team was not joined: %s\n", qPrintable(*failed));
            co_return 1;
        }
    }
    std::printf("account %s\n", qPrintable(*cloud.account()));
    std::fflush(stdout);
    co_return 0;
}

// One command at a time, in the order the lines came.
class CommandLines : public QObject
{
public:
    explicit CommandLines(PeerChat &chat) : m_chat(chat), m_notifier(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &CommandLines::readLines);
    }

private:
    void readLines()
    {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            m_notifier.setEnabled(false);
            m_ended = true;
            if (!m_busy)
                QCoreApplication::quit();
            return;
        }
        m_partial.append(buffer, got);
        qsizetype end;
        while ((end = m_partial.indexOf('\n')) >= 0) {
            m_pending.push_back(m_partial.left(end));
            m_partial.remove(0, end + 1);
        }
        next();
    }
    void next()
    {
        if (m_busy)
            return;
        if (m_pending.empty()) {
            if (m_ended)
                QCoreApplication::quit();
            return;
        }
        const QByteArray line = m_pending.front();
        m_pending.pop_front();
        m_busy = true;
        QCoro::connect(m_chat.run(QJsonDocument::fromJson(line).object()), this, [this](const QJsonObject &answer) {
            std::printf("%s\n", QJsonDocument(answer).toJson(QJsonDocument::Compact).constData());
            std::fflush(stdout);
            m_busy = false;
            next();
        });
    }

    PeerChat &m_chat;
    QSocketNotifier m_notifier;
    QByteArray m_partial;
    std::deque<QByteArray> m_pending;
    bool m_busy = false;
    bool m_ended = false;
};

void quitOnSignal(int)
{
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("url"), QStringLiteral("The back end's root URL."), QStringLiteral("url")},
                       {QStringLiteral("name"), QStringLiteral("Display name."), QStringLiteral("name")},
                       {QStringLiteral("nick"), QStringLiteral("Nickname."), QStringLiteral("nick")},
                       {QStringLiteral("status"), QStringLiteral("Card status."), QStringLiteral("text")},
                       {QStringLiteral("about"), QStringLiteral("Card about text."), QStringLiteral("text")},
                       {QStringLiteral("sticker"), QStringLiteral("Card sticker code."), QStringLiteral("code")},
                       {QStringLiteral("emoji"), QStringLiteral("Card status emoji."), QStringLiteral("emoji")},
                       {QStringLiteral("hours"), QStringLiteral("Work hours."), QStringLiteral("hours")},
                       {QStringLiteral("break-minutes"), QStringLiteral("A coffee break."), QStringLiteral("minutes")},
                       {QStringLiteral("team"), QStringLiteral("A team's code to join."), QStringLiteral("code")},
                       {QStringLiteral("stay"), QStringLiteral("Keep asking until stopped.")},
                       {QStringLiteral("chat"), QStringLiteral("Chat commands on stdin, one JSON object a line.")},
                       {QStringLiteral("call-tone"), QStringLiteral("Answer calls, sending this tone."),
                        QStringLiteral("hertz")}});
    parser.process(app);
    if (!parser.isSet(QStringLiteral("url"))) {
        std::fputs("cloud peer: --url is required\n", stderr);
        return 2;
    }

    // Everything the chat core keeps goes to a home of the peer's own.
    QTemporaryDir folder;
    qputenv("DUNMAR_HOME", QFile::encodeName(folder.path()));
    dunmar::SettingsSuite settings(QStringLiteral("peer"), folder.filePath(QStringLiteral("peer.json")));
    settings.setValue(DunmarCloud::rootUrlKey, parser.value(QStringLiteral("url")));
    dunmar::MemoryKeychain keys;
    DunmarCloud cloud(&settings, &keys);
    dunmar::DataVault vault(&settings, &keys);
    PeerChat chat(cloud, settings, vault);
    std::unique_ptr<CommandLines> commands;
    std::unique_ptr<PeerCall> call;

    std::signal(SIGTERM, quitOnSignal);
    std::signal(SIGINT, quitOnSignal);
    int code = 0;
    QTimer keepAlive;
    keepAlive.setInterval(20'000);
    QObject::connect(&keepAlive, &QTimer::timeout, &cloud, [&cloud] { cloud.refreshAccount(); });
    QTimer::singleShot(0, &app, [&] {
        [](DunmarCloud &cloud, const QCommandLineParser &parser, int &code, QTimer &keepAlive, PeerChat &chat,
           std::unique_ptr<CommandLines> &commands, std::unique_ptr<PeerCall> &call) -> QCoro::Task<> {
            code = co_await run(cloud, parser);
            const bool chatting = parser.isSet(QStringLiteral("chat"));
            const bool calling = parser.isSet(QStringLiteral("call-tone"));
            if (code == 0 && (chatting || calling || parser.isSet(QStringLiteral("stay"))))
                keepAlive.start();
            else
                QCoreApplication::exit(code);
            if (code == 0 && calling) {
                call = std::make_unique<PeerCall>(cloud, parser.value(QStringLiteral("call-tone")).toDouble());
                chat.setCall(call.get());
            }
            if (code == 0 && chatting)
                commands = std::make_unique<CommandLines>(chat);
        }(cloud, parser, code, keepAlive, chat, commands, call);
    });
    const int exited = app.exec();
    chat.setCall(nullptr);
    call.reset();
    return code ? code : exited;
}

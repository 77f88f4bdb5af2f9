// The test back end as a program, for journeys: serves on 127.0.0.1 until
// its lifetime ends or it gets SIGTERM.
//
//   dunmar-test-backend --info <file> [--lifetime <seconds>] [--log <file>]
//                       [--one-account] [--signed-in] [--slot-lifetime <seconds>]
//                       [--team <code>:<seats>:<name>] [--hostile replay|swap|rollback]
//                       [--faults <file>]
//                       [--send-age <n>:<seconds>] [--support-owner <account>]
//
// --info receives {"url": …, "ca": …, "site": …} once the server listens (written to a
// temporary name and renamed, so a reader never sees half of it); "ca" names
// the authority's PEM beside it, "site" the root of the maker's web site
// (TestSite, with the same authority; it serves the tree's agent script at
// "/agent.mjs"). --log gets one JSON line per envelope request: {"op", "status",
// "account", "body"}, and one per realtime socket admitted or closed: {"op":
// "realtimeOpen" | "realtimeClosed", "status": 200, "account", "body": {}}.
// --one-account puts every device that registers on the first account, so
// several program instances sync as one user's devices. --slot-lifetime is how long an unused sync upload slot
// holds the collection (120 s). --signed-in makes every new account a signed-in one rather
// than a device account. --team makes a team with no owner yet: the first
// account that joins it by its code owns it. --hostile shows the devices
// other sync payloads than the ones it holds (SyncStorage::Hostile).
// --faults names a JSON file read again whenever it changes, so a journey
// can break an operation and mend it while the back end runs:
// {"chatReact": <status>} (200: a reply without its map), {"fail": [operations]}
// (each answers 503; "fileUpload" and "fileGet" among them), {"inviteUrl": link}
// (the link "chatInvite" hands out), {"download": "cut" | "wrongSize" | "overCap",
// "downloadBytes": n} (every storage download breaks so, TestBackend::downloadFault);
// {"mascotLines": {"<lang>/<kind>": [texts]}} (written for every account),
// {"mascotFaults": {"mascotLines" | "mascotWrite": "fail" | "malformed" | "huge"
// | "longItem"}} (every reply of the operation goes wrong so), {"agentHostile":
// "quotedKey" | "plainResult" | "manyJobs"} (the computer agent's replies bent so),
// {"agentSeed": {"computers": [...], "jobs": [...]}} (every account's computers and
// jobs, put anew each time the file changes), {"agentConflict": [operations]} (the
// next call of each answers 409), {"agentTakeExtra": [jobs]} (handed over by the
// next "agentTake" beside the queued ones, the back end knowing none of them);
// {"site": "hostile"} (TestSite::hostile); {"agentScript": "damaged"} (one byte of
// the script that --agent-script names changed as the site serves it);
// {} mends.
// --send-age stores the n-th chat message sent (from 1) that many seconds
// in the past. --support-owner names the account that answers support
// ("acc-2": the second account made).
#include "backend/RealtimeRelay.h"
#include "backend/SyncOperations.h"
#include "backend/TestBackend.h"
#include "backend/TestSite.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonObject>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(bytes) == bytes.size() && file.commit();
}

void quitOnSignal(int)
{
    QCoreApplication::quit();
}

void readFaults(const QString &path, dunmar::test::TestBackend &backend, dunmar::test::TestSite &site)
{
    QFile file(path);
    const QJsonObject faults =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    site.hostile = faults.value(QLatin1String("site")).toString() == QLatin1String("hostile");
    site.agentScriptDamaged = faults.value(QLatin1String("agentScript")).toString() == QLatin1String("damaged");
    const QJsonValue react = faults.value(QLatin1String("chatReact"));
    backend.chatReactFault = react.isDouble() ? std::optional(react.toInt()) : std::nullopt;
    backend.failingOps.clear();
    for (const QJsonValue &op : faults.value(QLatin1String("fail")).toArray())
        backend.failingOps.insert(op.toString());
    // Storage downloads: "download" names the break, "downloadBytes" the padding of "overCap".
    backend.downloadFault = faults.value(QLatin1String("download")).toString();
    const QJsonValue bytes = faults.value(QLatin1String("downloadBytes"));
    backend.overCapBytes = bytes.isDouble() ? qint64(bytes.toDouble()) : dunmar::test::TestBackend::defaultOverCapBytes;
    // A hostile key service: "pinnedMissing" answers that the other members have no key.
    const QString hostile = faults.value(QLatin1String("chatHostile")).toString();
    backend.chatHostile = hostile == QLatin1String("pinnedMissing") ? dunmar::test::TestBackend::ChatHostile::PinnedMissing
                                                                     : dunmar::test::TestBackend::ChatHostile::None;
    backend.signalDelayMs = faults.value(QLatin1String("signalDelayMs")).toInt();
    backend.slowOps.clear();
    const QJsonObject slow = faults.value(QLatin1String("slowOps")).toObject();
    for (auto it = slow.begin(); it != slow.end(); ++it)
        if (it.value().toInt() > 0)
            backend.slowOps.insert(it.key(), it.value().toInt());
    const QJsonValue invite = faults.value(QLatin1String("inviteUrl"));
    backend.inviteUrl = invite.isString() ? std::optional(invite.toString()) : std::nullopt;
    // Mascot lines every account has, and how their replies go wrong.
    backend.mascotLinesForAll.clear();
    const QJsonObject lines = faults.value(QLatin1String("mascotLines")).toObject();
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        QStringList texts;
        for (const QJsonValue &text : it.value().toArray())
            texts << text.toString();
        backend.mascotLinesForAll.insert(it.key(), texts);
    }
    using Fault = dunmar::test::TestBackend::MascotFault;
    static const QMap<QString, Fault> faultNames{{QStringLiteral("fail"), Fault::Fail},
                                                 {QStringLiteral("malformed"), Fault::Malformed},
                                                 {QStringLiteral("huge"), Fault::Huge},
                                                 {QStringLiteral("longItem"), Fault::LongItem}};
    backend.standingMascotFaults.clear();
    const QJsonObject mascotFaults = faults.value(QLatin1String("mascotFaults")).toObject();
    for (auto it = mascotFaults.begin(); it != mascotFaults.end(); ++it) {
        if (faultNames.contains(it.value().toString()))
            backend.standingMascotFaults.insert(it.key(), faultNames.value(it.value().toString()));
    }
    // The computer agent's hostile replies.
    using AgentHostile = dunmar::test::TestBackend::AgentHostile;
    static const QMap<QString, AgentHostile> agentHostileNames{{QStringLiteral("quotedKey"), AgentHostile::QuotedKey},
                                                               {QStringLiteral("plainResult"), AgentHostile::PlainResult},
                                                               {QStringLiteral("manyJobs"), AgentHostile::ManyJobs}};
    backend.agentHostile = agentHostileNames.value(faults.value(QLatin1String("agentHostile")).toString(), AgentHostile::None);
    // What it took, beside the file, so the journey knows when it holds; written
    // only when it differs, as the write itself is a change of the folder.
    const QByteArray taken = QJsonDocument(faults).toJson(QJsonDocument::Compact);
    QFile before(path + QStringLiteral(".taken"));
    if (before.open(QIODevice::ReadOnly) && before.readAll() == taken)
        return;
    // Once per new content: computers and jobs put on every account there is,
    // and agent operations whose next call answers 409.
    const QJsonObject seed = faults.value(QLatin1String("agentSeed")).toObject();
    if (!seed.isEmpty()) {
        const auto objects = [](const QJsonValue &v) {
            QList<QJsonObject> list;
            for (const QJsonValue &item : v.toArray())
                list << item.toObject();
            return list;
        };
        for (const auto &account : backend.accounts) {
            auto &agents = backend.agents[account.first];
            agents.computers = objects(seed.value(QLatin1String("computers")));
            agents.jobs = objects(seed.value(QLatin1String("jobs")));
        }
    }
    for (const QJsonValue &job : faults.value(QLatin1String("agentTakeExtra")).toArray())
        backend.agentTakeExtra << job.toObject();
    for (const QJsonValue &op : faults.value(QLatin1String("agentConflict")).toArray())
        backend.agentFaults[op.toString()].push_back(dunmar::test::TestBackend::AgentFault::Conflict);
    writeFile(path + QStringLiteral(".taken"), taken);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption info(QStringLiteral("info"), QStringLiteral("Where the URL and authority go."),
                                  QStringLiteral("file"));
    const QCommandLineOption lifetime(QStringLiteral("lifetime"), QStringLiteral("Seconds before it stops."),
                                      QStringLiteral("seconds"), QStringLiteral("600"));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("One line per request."),
                                 QStringLiteral("file"));
    const QCommandLineOption oneAccount(QStringLiteral("one-account"),
                                        QStringLiteral("Every device joins the first account."));
    const QCommandLineOption signedIn(QStringLiteral("signed-in"), QStringLiteral("New accounts are signed in."));
    const QCommandLineOption team(QStringLiteral("team"), QStringLiteral("A team to join: code, seats and name."),
                                  QStringLiteral("code:seats:name"));
    const QCommandLineOption slotLifetime(QStringLiteral("slot-lifetime"),
                                          QStringLiteral("Seconds before an unused upload slot lapses."),
                                          QStringLiteral("seconds"), QStringLiteral("120"));
    const QCommandLineOption hostile(QStringLiteral("hostile"), QStringLiteral("Shows devices other sync payloads."),
                                     QStringLiteral("replay|swap|rollback"));
    const QCommandLineOption faults(QStringLiteral("faults"), QStringLiteral("Operations to break, read on change."),
                                    QStringLiteral("file"));
    const QCommandLineOption sendAge(QStringLiteral("send-age"),
                                     QStringLiteral("The n-th chat message sent, stored so long ago."),
                                     QStringLiteral("n:seconds"));
    const QCommandLineOption supportOwner(QStringLiteral("support-owner"),
                                          QStringLiteral("The account that answers support."),
                                          QStringLiteral("account"));
    parser.addOptions({info, lifetime, log, oneAccount, signedIn, slotLifetime, team, hostile, faults, sendAge,
                       supportOwner});
    parser.process(app);
    if (!parser.isSet(info)) {
        std::fputs("dunmar-test-backend: --info is required\n", stderr);
        return 2;
    }
    bool ok = false;
    const int seconds = parser.value(lifetime).toInt(&ok);
    if (!ok || seconds <= 0) {
        std::fputs("dunmar-test-backend: --lifetime takes a positive number\n", stderr);
        return 2;
    }
    const auto hostileMode = dunmar::test::SyncStorage::hostileNamed(parser.value(hostile));
    if (parser.isSet(hostile) && !hostileMode) {
        std::fputs("dunmar-test-backend: --hostile takes replay, swap or rollback\n", stderr);
        return 2;
    }
    const int slotSeconds = parser.value(slotLifetime).toInt(&ok);
    if (!ok || slotSeconds <= 0) {
        std::fputs("dunmar-test-backend: --slot-lifetime takes a positive number\n", stderr);
        return 2;
    }

    dunmar::test::TestBackend backend;
    for (const QString &given : parser.values(team)) {
        const QString code = given.section(QLatin1Char(':'), 0, 0);
        const int seats = given.section(QLatin1Char(':'), 1, 1).toInt(&ok);
        if (code.isEmpty() || !ok || seats < 0) {
            std::fputs("dunmar-test-backend: --team takes <code>:<seats>:<name>\n", stderr);
            return 2;
        }
        backend.teams.insert(code, QJsonObject{{QStringLiteral("name"), given.section(QLatin1Char(':'), 2)},
                                               {QStringLiteral("owner"), QString()},
                                               {QStringLiteral("seats"), seats}});
    }
    for (const QString &given : parser.values(sendAge)) {
        bool nOk = false, ageOk = false;
        const int n = given.section(QLatin1Char(':'), 0, 0).toInt(&nOk);
        const qint64 age = given.section(QLatin1Char(':'), 1, 1).toLongLong(&ageOk);
        if (!nOk || !ageOk || n < 1 || age < 0) {
            std::fputs("dunmar-test-backend: --send-age takes <n>:<seconds>\n", stderr);
            return 2;
        }
        backend.sendAgeSecs.insert(n, age);
    }
    backend.features.insert(QStringLiteral("nick"), true); // the real back end offers nicknames
    const auto sync = dunmar::test::installSyncOperations(backend);
    sync->oneAccount = parser.isSet(oneAccount);
    sync->slotLifetimeMs = qint64(slotSeconds) * 1000;
    sync->hostile = hostileMode.value_or(dunmar::test::SyncStorage::Hostile::None);
    backend.signInAccounts = parser.isSet(signedIn);
    backend.supportOwner = parser.value(supportOwner);
    dunmar::test::TestSite site(backend.certificates());
    site.agentScript = QStringLiteral(DUNMAR_AGENT_SCRIPT);
    if (!backend.start() || !site.start()) {
        std::fputs("dunmar-test-backend: cannot listen on 127.0.0.1\n", stderr);
        return 1;
    }

    QFile logFile(parser.value(log));
    if (parser.isSet(log) && !logFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        std::fputs("dunmar-test-backend: cannot open the log\n", stderr);
        return 1;
    }
    if (logFile.isOpen()) {
        backend.onReceived = [&logFile](const dunmar::test::ReceivedRequest &seen) {
            const QJsonObject line{{QStringLiteral("op"), seen.op},
                                   {QStringLiteral("status"), seen.status},
                                   {QStringLiteral("account"), QString::fromUtf8(seen.headers.value("x-dunmar-account"))},
                                   {QStringLiteral("body"), QJsonDocument::fromJson(seen.body).object()}};
            logFile.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        };
        // A device hears rings and typing only while its socket is open.
        auto logSocket = [&logFile](const QString &op, const QString &account) {
            const QJsonObject line{{QStringLiteral("op"), op},
                                   {QStringLiteral("status"), 200},
                                   {QStringLiteral("account"), account},
                                   {QStringLiteral("body"), QJsonObject()}};
            logFile.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        };
        QObject::connect(backend.realtime, &dunmar::test::RealtimeRelay::socketAdmitted, &app,
                         [logSocket](const QString &account) { logSocket(QStringLiteral("realtimeOpen"), account); });
        QObject::connect(backend.realtime, &dunmar::test::RealtimeRelay::socketClosed, &app,
                         [logSocket](const QString &account) { logSocket(QStringLiteral("realtimeClosed"), account); });
    }

    // The folder is watched: a file replaced by a rename keeps being read.
    QFileSystemWatcher faultWatch;
    if (parser.isSet(faults)) {
        const QString path = QFileInfo(parser.value(faults)).absoluteFilePath();
        readFaults(path, backend, site);
        faultWatch.addPath(QFileInfo(path).absolutePath());
        QObject::connect(&faultWatch, &QFileSystemWatcher::directoryChanged, &app,
                         [path, &backend, &site] { readFaults(path, backend, site); });
    }

    const QString infoPath = parser.value(info);
    const QString caPath = infoPath + QStringLiteral(".ca.pem");
    const QJsonObject described{{QStringLiteral("url"), backend.url().toString()},
                                {QStringLiteral("ca"), caPath},
                                {QStringLiteral("site"), site.url().toString()}};
    if (!writeFile(caPath, backend.authorityPem())
        || !writeFile(infoPath, QJsonDocument(described).toJson(QJsonDocument::Compact))) {
        std::fputs("dunmar-test-backend: cannot write --info\n", stderr);
        return 1;
    }

    std::signal(SIGTERM, quitOnSignal);
    std::signal(SIGINT, quitOnSignal);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}

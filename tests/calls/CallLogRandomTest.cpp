#include "calls/CallLog.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "support/RandomInput.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

QJsonArray validFile()
{
    const QDateTime start = QDateTime(QDate(2026, 12, 16), QTime(9, 0), QTimeZone::utc());
    QJsonArray a;
    for (int i = 0; i < 5; ++i) {
        CallLog::Entry e;
        e.name = QStringLiteral("Звонок %1").arg(i);
        e.peers = {QStringLiteral("acc-%1").arg(i)};
        e.startedAt = start.addSecs(-60 * i);
        e.outcome = CallLog::Outcome(i % 5);
        e.outgoing = i % 2;
        if (i % 2) {
            e.callID = QStringLiteral("c-%1").arg(i);
            e.room = QStringLiteral("dm:acc-me:acc-%1").arg(i);
            e.connectedAt = e.startedAt.addSecs(3);
            e.duration = 12.5 * i;
            e.reason = QStringLiteral("Звонок завершён");
            e.recorded = true;
            e.recordedMeetingID = QUuid::createUuid();
        }
        a.append(e.toJson());
    }
    return a;
}

// Damaged history files: the log keeps exactly the entries that decode, each
// of them writes back to itself, and a log over the file never loses a good
// entry on its next save.
TEST(CallLogRandom, MutatedHistoryFilesKeepEveryEntryThatDecodes)
{
    platform::setLogSink([](const QString &) {});
    ScopedVirtualClock clock;
    test::ScopedHome home;
    const QDir dir(home.path());
    const QString path = dir.filePath(QStringLiteral("calls.json"));
    SettingsSuite settings(QStringLiteral("t"), dir.filePath(QStringLiteral("p.json")));
    const QJsonArray valid = validFile();
    test::Mutator mutator(20261221);
    test::ReachCount reach;
    int partial = 0;
    for (int round = 0; round < 400; ++round) {
        const QByteArray bytes = mutator.mutateListFile(valid, round);
        for (const QString &f : dir.entryList({QStringLiteral("calls.json.unreadable-*")}))
            QFile::remove(dir.filePath(f));
        test::writeFile(path, bytes);

        // What the rule keeps, worked out element by element.
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        QList<CallLog::Entry> expected;
        int elements = 0;
        if (doc.isArray()) {
            elements = int(doc.array().size());
            for (const QJsonValue &v : doc.array())
                if (v.isObject())
                    if (auto e = CallLog::Entry::fromJson(v.toObject()))
                        expected << *e;
        }

        CallLog log(path, &settings);
        EXPECT_EQ(log.entries(), expected) << bytes.toStdString();
        for (const CallLog::Entry &e : log.entries())
            EXPECT_EQ(CallLog::Entry::fromJson(e.toJson()), e);
        partial += doc.isArray() && expected.size() < elements;
        reach.count(!log.entries().isEmpty());

        CallLog::Entry added;
        added.name = QStringLiteral("новый");
        added.startedAt = QDateTime(QDate(2026, 12, 17), QTime(9, 0), QTimeZone::utc());
        log.add(added);
        ASSERT_TRUE(log.flush());
        CallLog again(path, &settings);
        EXPECT_EQ(again.entries().size(), std::min<qsizetype>(expected.size() + 1, CallLog::maxEntries));
    }
    platform::setLogSink({});
    EXPECT_TRUE(reach.atLeast(60)) << reach.reached << " of " << reach.tried;
    EXPECT_GE(partial, 40) << "damaged entries must be among the inputs";
}

} // namespace
} // namespace dunmar::calls

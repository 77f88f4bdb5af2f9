// The forward sheet over 1 000 rooms: each search keystroke narrows the list.
#include "chat/ChatForwardSheetModel.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace dunmar;

namespace {

constexpr int roomCount = 1000;

void forwardSearchKeystroke(benchmark::State &state)
{
    static const QStringList words{QStringLiteral("Продажи"), QStringLiteral("Отдел"), QStringLiteral("Смета"),
                                   QStringLiteral("Склад"), QStringLiteral("Бухгалтерия")};
    QList<cloud::ChatRoom> rooms;
    QMap<QString, QString> names;
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc());
    for (int i = 0; i < roomCount; ++i) {
        cloud::ChatRoom room;
        room.id = QStringLiteral("r%1").arg(i);
        room.title = words[i % words.size()] + QStringLiteral(" %1").arg(i);
        room.kind = i % 3 == 0 ? QStringLiteral("direct") : i % 3 == 1 ? QStringLiteral("group") : QStringLiteral("team");
        if (i % 7 != 0)
            room.lastAt = start.addSecs(37LL * ((i * 7919) % roomCount));
        QStringList members;
        for (int k = 0; k < 4; ++k) {
            const QString account = QStringLiteral("a%1").arg((i * 4 + k) % 300);
            members << account;
            names.insert(account, QStringLiteral("Участник %1").arg((i * 4 + k) % 300));
        }
        room.members = members;
        rooms.append(room);
    }
    ChatForwardSheetModel sheet({});
    sheet.setRooms(rooms, names);
    const QStringList keystrokes{QStringLiteral("П"), QStringLiteral("Пр"), QStringLiteral("Про"),
                                 QStringLiteral("Прод"), QStringLiteral("Про"), QStringLiteral("Пр"),
                                 QStringLiteral("П"), QString()};
    qint64 n = 0;
    for (auto _ : state) {
        sheet.setQuery(keystrokes[n++ % keystrokes.size()]);
        benchmark::DoNotOptimize(sheet.roomRows()->count());
    }
    if (sheet.roomRows()->count() != roomCount && n % keystrokes.size() == 0)
        state.SkipWithError("the empty search did not list every room");
}
BENCHMARK(forwardSearchKeystroke)->Iterations(400)->Unit(benchmark::kMillisecond);

} // namespace

#pragma once

#include "kit/ProcessRunner.h"
#include "platform/Clock.h"
#include "platform/JsonCoding.h"
#include "projects/Project.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

namespace dunmar::test {

// Writes down every program it is asked to run and reports success.
struct RecordingRunner : ProcessRunner {
    QList<QStringList> calls;
    void run(const QString &program, const QStringList &arguments, std::function<void(int)> done) override
    {
        calls << (QStringList{program} + arguments);
        done(0);
    }
};

inline QDateTime utc(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), QTimeZone::utc());
}

inline QUuid uuid(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

inline QString uuidText(int n)
{
    return json::fromUuid(uuid(n));
}

inline Project::Card card(int n, const QString &title, qint64 column = 0)
{
    Project::Card c;
    c.id = uuid(n);
    c.title = title;
    c.column = column;
    c.createdAt = utc(2026, 1, 1);
    return c;
}

inline Project board(int n, const QString &name, const QStringList &columns, const QList<Project::Card> &cards = {})
{
    Project p;
    p.id = uuid(n);
    p.name = name;
    p.color = 0x9184D9;
    p.icon = QStringLiteral("square.grid.2x2");
    p.columns = columns;
    p.cards = cards;
    p.createdAt = utc(2026, 1, 1);
    return p;
}

// The JSON form of an attachment, card and board, for file fixtures.
inline QJsonObject attachmentJson(int n, const QString &kind = QStringLiteral("file"))
{
    return {{"id", uuidText(n)}, {"kind", kind}, {"name", "Смета.pdf"}, {"file", uuidText(n) + "-Смета.pdf"},
            {"createdAt", 800000000.5}};
}

inline QJsonObject cardJson(int n, const QString &title, const QJsonArray &attachments = {})
{
    QJsonObject o{{"id", uuidText(n)}, {"title", title}, {"note", ""}, {"column", 0}, {"tags", QJsonArray()},
                  {"createdAt", 800000000.0}};
    if (!attachments.isEmpty())
        o.insert("attachments", attachments);
    return o;
}

inline QJsonObject boardJson(int n, const QString &name, const QJsonArray &cards)
{
    return {{"id", uuidText(n)}, {"name", name}, {"color", 9536729}, {"icon", "square.grid.2x2"},
            {"columns", QJsonArray{"Надо", "В работе", "Готово"}}, {"cards", cards}, {"createdAt", 800000000.0}};
}

} // namespace dunmar::test

// The lines the back end writes for this user: fetched, topped up where the
// unsaid supply runs low, and the old local lines uploaded once.
#include "mascot/MascotJokeWriter.h"

#include "cloud/DunmarCloud.h"
#include "mascot/MascotLook.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace dunmar {

void MascotJokeWriter::setCloud(DunmarCloud *cloud)
{
    m_cloud = cloud;
}

void MascotJokeWriter::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

// --- What a reply may bring ---

std::optional<QString> MascotJokeWriter::keptItem(const QString &item, Kind kind)
{
    const bool dialogue = isDialogueKind(kind);
    const auto unwanted = [&](QChar c) { return c.category() == QChar::Other_Control && !(dialogue && c == u'\n'); };
    const auto shaped = [&](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return std::nullopt;
        if (dialogue && text.count(u'\n') >= maxDialogueLines
            && text.split(u'\n', Qt::SkipEmptyParts).size() > maxDialogueLines)
            return std::nullopt;
        return text;
    };
    // Most items have nothing to take out and are short in any count.
    if (item.size() <= maxItemLength && std::none_of(item.begin(), item.end(), unwanted))
        return shaped(item);
    QString text(item.size(), Qt::Uninitialized);
    QChar *to = text.data();
    qsizetype length = 0; // in characters: a surrogate pair is one
    QChar previous;
    for (const QChar c : item) {
        // Control characters are all in the first plane.
        if (unwanted(c))
            continue;
        if (!(c.isLowSurrogate() && previous.isHighSurrogate()) && ++length > maxItemLength)
            return std::nullopt;
        *to++ = c;
        previous = c;
    }
    text.truncate(to - text.constData());
    return shaped(text);
}

std::optional<MascotJokeWriter::Lines> MascotJokeWriter::readLines(const QJsonValue &lines)
{
    if (!lines.isObject())
        return std::nullopt;
    Lines out;
    const QJsonObject byKind = lines.toObject();
    for (auto it = byKind.begin(); it != byKind.end(); ++it) {
        const auto kind = kindNamed(it.key());
        if (!kind || !it.value().isArray()) {
            ++out.droppedKeys;
            continue;
        }
        QStringList items;
        for (const QJsonValue &entry : it.value().toArray()) {
            if (items.size() == maxStockItems) {
                ++out.droppedItems;
                continue;
            }
            const QJsonValue text = entry.toObject().value(QLatin1String("text"));
            const auto kept = text.isString() ? keptItem(text.toString(), *kind) : std::nullopt;
            if (!kept) {
                ++out.droppedItems;
                continue;
            }
            items << *kept;
        }
        out.items.insert(it.key(), items);
    }
    return out;
}

namespace {

void logDropped(const MascotJokeWriter::Lines &lines, const QString &op)
{
    if (lines.droppedKeys == 0 && lines.droppedItems == 0)
        return;
    platform::log(QStringLiteral("реплики маскота (%1): отброшено ключей %2, строк %3")
                      .arg(op)
                      .arg(lines.droppedKeys)
                      .arg(lines.droppedItems));
}

} // namespace

QString MascotJokeWriter::relabelled(const QString &item, Kind kind)
{
    const int guest = guestOf(kind);
    QStringList pieces;
    for (const QString &piece : item.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype bar = piece.indexOf(QLatin1Char('|'));
        if (bar <= 0 || bar == piece.size() - 1) {
            pieces << piece;
            continue;
        }
        bool number = false;
        const qlonglong speaker = piece.left(bar).toLongLong(&number, 10);
        const QString label = number && speaker == guest ? QStringLiteral("a|") : QStringLiteral("b|");
        pieces << label + piece.mid(bar + 1);
    }
    return pieces.join(QLatin1Char('\n'));
}

// --- The refresh ---

void MascotJokeWriter::refresh(bool force, std::function<void()> done)
{
    const auto finish = [done] {
        if (done)
            done();
    };
    const bool shown = settings()->stringValue(QLatin1String(mascot::styleKey)) != QLatin1String("none");
    if (!shown || m_busy) {
        finish();
        return;
    }
    // A time in the future counts as recent.
    const QDateTime at = stockAt().value_or(QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc()));
    if (!force && at.secsTo(Clock::instance().now()) <= refreshSeconds) {
        finish();
        return;
    }
    setBusy(true);
    [](QPointer<MascotJokeWriter> self, bool force, std::function<void()> finish) -> QCoro::Task<> {
        co_await self->runRefresh(force);
        if (self)
            self->setBusy(false);
        finish();
    }(this, force, finish);
}

QCoro::Task<> MascotJokeWriter::runRefresh(bool force)
{
    QPointer<MascotJokeWriter> self(this);
    if (m_accountStep)
        co_await m_accountStep();
    if (!self || !m_cloud || !m_cloud->account())
        co_return;
    co_await seedOldLines();
    if (!self || !m_cloud)
        co_return;

    const QString fetchOp = QStringLiteral("mascotLines");
    QJsonObject fetchBody;
    fetchBody.insert(QLatin1String("lang"), lang());
    const auto fetched = co_await m_cloud->call(fetchOp, fetchBody);
    if (!self || !fetched.reply)
        co_return;
    const auto lines = readLines(fetched.reply->value(QLatin1String("lines")));
    if (!lines)
        co_return;
    logDropped(*lines, fetchOp);
    settings()->setValue(stockAtKey(), Clock::instance().now().toMSecsSinceEpoch());
    storeStock(lines->items);

    QJsonArray needed;
    for (Kind kind : allKinds()) {
        const int low = kind == Kind::solo ? 3 : 1;
        if (force || freshCount(kind) <= low)
            needed << kindName(kind);
    }
    if (needed.isEmpty() || !m_cloud)
        co_return;
    const QString writeOp = QStringLiteral("mascotWrite");
    QJsonObject writeBody;
    writeBody.insert(QLatin1String("kinds"), needed);
    writeBody.insert(QLatin1String("force"), force);
    writeBody.insert(QLatin1String("lang"), lang());
    const auto written = co_await m_cloud->call(writeOp, writeBody);
    if (!self || !written.reply)
        co_return;
    const auto more = readLines(written.reply->value(QLatin1String("lines")));
    if (!more)
        co_return;
    logDropped(*more, writeOp);
    Stock merged = stock();
    for (auto it = more->items.begin(); it != more->items.end(); ++it) {
        QStringList items = it.value() + merged.value(it.key());
        if (items.size() > maxStockItems)
            items.resize(maxStockItems);
        merged.insert(it.key(), items);
    }
    storeStock(merged);
}

QCoro::Task<> MascotJokeWriter::seedOldLines()
{
    QPointer<MascotJokeWriter> self(this);
    const QString seedOp = QStringLiteral("mascotSeed");
    const QVariant stored = settings()->value(generatedKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        co_return;
    const QVariantMap entries = stored.toMap();
    for (const QVariant &value : entries) {
        if (value.typeId() != QMetaType::QStringList && value.typeId() != QMetaType::QVariantList)
            co_return;
        const QVariantList items = value.toList();
        const bool strings = std::all_of(items.begin(), items.end(),
                                         [](const QVariant &v) { return v.typeId() == QMetaType::QString; });
        if (!strings)
            co_return;
    }
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const auto kind = kindNamed(it.key());
        const QStringList items = it.value().toStringList();
        if (!kind || items.isEmpty())
            continue;
        QJsonArray sent;
        for (const QString &item : items)
            sent << (isDialogueKind(*kind) ? relabelled(item, *kind) : item);
        if (!m_cloud)
            break;
        QJsonObject body;
        body.insert(QLatin1String("kind"), it.key());
        body.insert(QLatin1String("items"), sent);
        body.insert(QLatin1String("lang"), QLatin1String("ru"));
        co_await m_cloud->call(seedOp, body);
        if (!self)
            co_return;
    }
    settings()->remove(generatedKey);
}

} // namespace dunmar

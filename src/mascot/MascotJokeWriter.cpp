#include "mascot/MascotJokeWriter.h"

#include "kit/Formatters.h"
#include "platform/SettingsSuite.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QRandomGenerator>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace dunmar {

MascotJokeWriter *MascotJokeWriter::shared()
{
    static MascotJokeWriter *writer = new MascotJokeWriter(nullptr, QCoreApplication::instance());
    return writer;
}

MascotJokeWriter::MascotJokeWriter(SettingsSuite *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_english(appLanguageIsEnglish())
{
}

SettingsSuite *MascotJokeWriter::settings() const
{
    return m_settings ? m_settings : SettingsSuite::standard();
}

// --- Kinds and keys ---

QList<MascotJokeWriter::Kind> MascotJokeWriter::allKinds()
{
    QList<Kind> out;
    for (int i = 0; i < kindCount; ++i)
        out << Kind(i);
    return out;
}

QString MascotJokeWriter::kindName(Kind kind)
{
    return QString::fromLatin1(QMetaEnum::fromType<Kind>().valueToKey(int(kind)));
}

std::optional<MascotJokeWriter::Kind> MascotJokeWriter::kindNamed(const QString &name)
{
    bool ok = false;
    const int value = QMetaEnum::fromType<Kind>().keyToValue(name.toLatin1().constData(), &ok);
    // The key must be the name exactly, not a spelling the look-up forgives.
    if (!ok || kindName(Kind(value)) != name)
        return std::nullopt;
    return Kind(value);
}

bool MascotJokeWriter::isDialogueKind(Kind kind)
{
    return kind == Kind::talk || kind == Kind::friends || kind == Kind::bob;
}

int MascotJokeWriter::guestOf(Kind kind)
{
    return isDialogueKind(kind) ? int(kind) : 0;
}

QString MascotJokeWriter::saidKey() const
{
    return m_english ? QStringLiteral("jokesSaid.en") : QStringLiteral("jokesSaid");
}

QString MascotJokeWriter::stockKey() const
{
    return m_english ? QStringLiteral("mascotStock.en") : QStringLiteral("mascotStock");
}

QString MascotJokeWriter::stockAtKey() const
{
    return m_english ? QStringLiteral("mascotStockAt.en") : QStringLiteral("mascotStockAt");
}

QString MascotJokeWriter::positionsKey(const QString &list) const
{
    return (m_english ? QStringLiteral("jokes.en.") : QStringLiteral("jokes.")) + list;
}

QString MascotJokeWriter::lang() const
{
    return m_english ? QStringLiteral("en") : QStringLiteral("ru");
}

// --- Said lines and positions ---

QString MascotJokeWriter::normalized(const QString &text)
{
    const QString lower = text.toLower();
    QString out(lower.size(), Qt::Uninitialized);
    QChar *to = out.data();
    const QChar *from = lower.constData();
    const QChar *const end = from + lower.size();
    while (from < end) {
        if (from->isHighSurrogate() && from + 1 < end && from[1].isLowSurrogate()) {
            if (QChar::isLetterOrNumber(QChar::surrogateToUcs4(from[0], from[1]))) {
                *to++ = from[0];
                *to++ = from[1];
            }
            from += 2;
            continue;
        }
        if (from->isLetterOrNumber())
            *to++ = *from;
        ++from;
    }
    out.truncate(to - out.constData());
    return out;
}

QStringList MascotJokeWriter::saidLines() const
{
    return said().lines;
}

const MascotJokeWriter::SaidMemory &MascotJokeWriter::said() const
{
    SettingsSuite *suite = settings();
    const QString key = saidKey();
    if (m_said && m_said->suite == suite && m_said->key == key)
        return *m_said;
    if (m_said)
        QObject::disconnect(m_said->watch);
    m_said.emplace();
    m_said->suite = suite;
    m_said->key = key;
    m_said->lines = suite->stringListValue(key).value_or(QStringList());
    for (const QString &form : std::as_const(m_said->lines))
        ++m_said->counts[form];
    // Read afresh once another hand changes the stored list.
    m_said->watch = connect(suite, &SettingsSuite::valueChanged, this, [this](const QString &changed) {
        if (!m_writingSaid && m_said && changed == m_said->key) {
            QObject::disconnect(m_said->watch);
            m_said.reset();
        }
    });
    return *m_said;
}

void MascotJokeWriter::markSaid(const QStringList &lines)
{
    said();
    SaidMemory &memory = *m_said;
    for (const QString &line : lines) {
        const QString form = normalized(line);
        memory.lines << form;
        ++memory.counts[form];
    }
    if (memory.lines.size() > maxSaid) {
        const qsizetype drop = memory.lines.size() - maxSaid;
        for (qsizetype i = 0; i < drop; ++i) {
            auto it = memory.counts.find(memory.lines.at(i));
            if (--it.value() == 0)
                memory.counts.erase(it);
        }
        memory.lines.remove(0, drop);
    }
    m_writingSaid = true;
    settings()->setValue(memory.key, memory.lines);
    m_writingSaid = false;
}

int MascotJokeWriter::pickIndex(const QString &key, int count)
{
    SettingsSuite *suite = settings();
    const QString stored = positionsKey(key);
    QSet<int> used;
    const auto list = suite->listValue(stored);
    for (const QVariant &v : list.value_or(QVariantList())) {
        const auto type = v.typeId();
        if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::UInt
            && type != QMetaType::ULongLong) {
            used.clear();
            break;
        }
        used.insert(v.toInt());
    }
    if (used.size() >= count)
        used.clear();
    QList<int> open;
    for (int i = 0; i < count; ++i) {
        if (!used.contains(i))
            open << i;
    }
    const int pick = open.isEmpty() ? 0 : open.value(int(QRandomGenerator::system()->bounded(int(open.size()))));
    used.insert(pick);
    QList<int> sorted(used.begin(), used.end());
    std::sort(sorted.begin(), sorted.end());
    QVariantList out;
    for (int i : sorted)
        out << i;
    suite->setValue(stored, out);
    return pick;
}

// --- Choosing ---

MascotJokeWriter::Dialogue MascotJokeWriter::parseDialogue(const QString &text, Kind kind)
{
    const int guest = guestOf(kind);
    Dialogue out;
    for (const QString &piece : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype bar = piece.indexOf(QLatin1Char('|'));
        if (bar <= 0 || bar == piece.size() - 1)
            continue;
        const QString label = piece.left(bar);
        out << DialogueLine{label == QLatin1String("a") ? guest : 0, piece.mid(bar + 1)};
    }
    return out;
}

QString MascotJokeWriter::nextLine(Kind kind, const QStringList &builtIns)
{
    QString line;
    bool found = false;
    for (const QString &item : stockItems(kind)) {
        if (!isSaid(normalized(item))) {
            line = item;
            found = true;
            break;
        }
    }
    if (!found)
        line = builtIns.value(pickIndex(kindName(kind), int(builtIns.size())));
    markSaid({line});
    return line;
}

MascotJokeWriter::Dialogue MascotJokeWriter::nextDialogue(Kind kind, const QList<Dialogue> &builtIns)
{
    Dialogue chosen;
    for (const QString &item : stockItems(kind)) {
        const Dialogue parsed = parseDialogue(item, kind);
        if (parsed.size() < 2)
            continue;
        const bool unsaid = std::none_of(parsed.begin(), parsed.end(),
                                         [&](const DialogueLine &l) { return isSaid(normalized(l.text)); });
        if (unsaid) {
            chosen = parsed;
            break;
        }
    }
    if (chosen.isEmpty())
        chosen = builtIns.value(pickIndex(kindName(kind), int(builtIns.size())));
    QStringList lines;
    for (const DialogueLine &l : chosen)
        lines << l.text;
    markSaid(lines);
    return chosen;
}

std::optional<QString> MascotJokeWriter::messagesRemark(int rooms, int unread)
{
    if (unread >= 3)
        return nextLine(Kind::remarkUnread, unreadLines(unread));
    if (rooms == 0)
        return nextLine(Kind::remarkEmpty, remarkEmptyLines());
    if (rooms >= 5)
        return nextLine(Kind::remarkMany, remarkManyLines());
    return std::nullopt;
}

// --- The stock ---

MascotJokeWriter::Stock MascotJokeWriter::stock() const
{
    Stock out;
    const QVariantMap stored = settings()->mapValue(stockKey()).value_or(QVariantMap());
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (kindNamed(it.key()))
            out.insert(it.key(), stockItems(*kindNamed(it.key())));
    }
    return out;
}

QStringList MascotJokeWriter::stockItems(Kind kind) const
{
    const QVariantMap stored = settings()->mapValue(stockKey()).value_or(QVariantMap());
    const QVariant value = stored.value(kindName(kind));
    if (value.typeId() != QMetaType::QStringList && value.typeId() != QMetaType::QVariantList)
        return {};
    QStringList items;
    if (value.typeId() == QMetaType::QStringList) {
        items = value.toStringList();
    } else {
        for (const QVariant &v : value.toList()) {
            if (v.typeId() != QMetaType::QString)
                return {};
            items << v.toString();
        }
    }
    // A stock written by hand or by an older program is held to the same cuts.
    QStringList out;
    out.reserve(std::min<qsizetype>(items.size(), maxStockItems));
    for (const QString &item : std::as_const(items)) {
        if (out.size() == maxStockItems)
            break;
        if (auto kept = keptItem(item, kind))
            out << *kept;
    }
    return out;
}

std::optional<QDateTime> MascotJokeWriter::stockAt() const
{
    const auto ms = settings()->numberValue(stockAtKey());
    if (!ms || !std::isfinite(*ms) || std::abs(*ms) > 8.64e15)
        return std::nullopt;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(*ms), QTimeZone::utc());
    return at.isValid() ? std::optional(at) : std::nullopt;
}

void MascotJokeWriter::storeStock(const Stock &stock)
{
    QVariantMap out;
    for (auto it = stock.begin(); it != stock.end(); ++it)
        out.insert(it.key(), it.value());
    settings()->setValue(stockKey(), out);
}

bool MascotJokeWriter::isFresh(const QString &item, Kind kind) const
{
    if (!isDialogueKind(kind))
        return !isSaid(normalized(item));
    const Dialogue parsed = parseDialogue(item, kind);
    return std::none_of(parsed.begin(), parsed.end(),
                        [&](const DialogueLine &l) { return isSaid(normalized(l.text)); });
}

int MascotJokeWriter::freshCount(Kind kind) const
{
    const QStringList items = stockItems(kind);
    return int(std::count_if(items.begin(), items.end(), [&](const QString &item) { return isFresh(item, kind); }));
}

int MascotJokeWriter::freshTotal() const
{
    int total = 0;
    for (Kind kind : allKinds())
        total += freshCount(kind);
    return total;
}

} // namespace dunmar

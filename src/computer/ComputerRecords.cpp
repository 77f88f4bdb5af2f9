#include "computer/ComputerRecords.h"

#include "cloud/CloudRecords.h"
#include "cloud/DataVault.h"
#include "kit/ShownNames.h"
#include "kit/UiText.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace dunmar::computer {

namespace {

std::optional<QDateTime> timeOf(const QJsonObject &o, QLatin1String key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? cloud::parseTime(v.toString()) : std::nullopt;
}

bool isSealed(const QString &text) { return text.startsWith(DataVault::textPrefix); }

} // namespace

QString textField(const QJsonObject &o, QLatin1String key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

QString Opener::open(const QString &text) const { return DataVault::openTextWith(key, text); }

bool Computer::onlineAt(bool online, const std::optional<QDateTime> &seen, const QDateTime &now)
{
    return online && (!seen || seen->secsTo(now) <= silentSeconds);
}

QStringList Computer::hostParts() const { return host.split(QLatin1Char('|')); }

bool Computer::seals() const
{
    const QStringList parts = hostParts();
    return parts.size() >= 4 && parts.at(3) == QLatin1String("e2e");
}

QString Computer::displayName() const
{
    // Names the computer and the back end report: cleaned, isolated where they read right to left.
    if (!isolatedName(name).isEmpty())
        return isolatedName(name);
    QString first = isolatedName(hostParts().constFirst());
    first.remove(QLatin1String(".local"));
    return first.trimmed().isEmpty() ? uiText("Компьютер") : first;
}

std::optional<Computer> Computer::parse(const QJsonObject &o, const Opener &opener)
{
    const QJsonValue id = o.value(QLatin1String("id"));
    if (!id.isString())
        return std::nullopt;
    Computer c;
    c.id = id.toString();
    c.name = opener.open(textField(o, QLatin1String("name")));
    c.host = textField(o, QLatin1String("host"));
    c.online = o.value(QLatin1String("online")).toBool(false);
    c.seen = timeOf(o, QLatin1String("seen"));
    c.folders = parseFolders(o.value(QLatin1String("folders")), opener, c.seals());
    return c;
}

QStringList Computer::parseFolders(const QJsonValue &v, const Opener &opener, bool sealedOnly)
{
    if (!v.isString() || v.toString().isEmpty())
        return {};
    if (sealedOnly && !isSealed(v.toString()))
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(opener.open(v.toString()).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {};
    QStringList out;
    for (const QJsonValue &e : doc.array()) {
        if (!e.isString())
            return {};
        out << e.toString();
    }
    return out;
}

QString ComputerJob::statusText() const
{
    if (status == QLatin1String("queued"))
        return uiText("ждёт компьютер");
    if (status == QLatin1String("running"))
        return uiText("выполняется");
    if (status == QLatin1String("waiting"))
        return uiText("ждёт: в этой папке идёт другая задача");
    if (status == QLatin1String("held"))
        return uiText("ждёт: уже идут другие задачи");
    if (status == QLatin1String("cancel"))
        return uiText("останавливается");
    if (status == QLatin1String("cancelled"))
        return uiText("остановлено");
    if (status == QLatin1String("done"))
        return uiText("готово");
    return uiText("ошибка");
}

bool ComputerJob::stoppable() const
{
    return status == QLatin1String("queued") || status == QLatin1String("running") || status == QLatin1String("waiting")
           || status == QLatin1String("held");
}

QString ComputerJob::unsealedText() { return uiText("Ответ пришёл без шифрования — не от вашего компьютера"); }

std::optional<ComputerJob> ComputerJob::parse(const QJsonObject &o, const Opener &opener, const QDateTime &now,
                                              bool sealing)
{
    const QJsonValue id = o.value(QLatin1String("id"));
    if (!id.isString())
        return std::nullopt;
    ComputerJob j;
    j.id = id.toString();
    j.computer = textField(o, QLatin1String("computer"));
    j.at = timeOf(o, QLatin1String("at")).value_or(now);
    j.text = opener.open(textField(o, QLatin1String("text")));
    if (j.text.startsWith(QLatin1Char('{'))) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(j.text.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && doc.isObject()) {
            const QJsonObject inner = doc.object();
            const QString dir = textField(inner, QLatin1String("dir"));
            if (inner.value(QLatin1String("text")).isString())
                j.text = inner.value(QLatin1String("text")).toString();
            j.dir = dir;
        }
    }
    const QJsonValue status = o.value(QLatin1String("status"));
    j.status = status.isString() ? status.toString() : QStringLiteral("queued");
    const QString result = textField(o, QLatin1String("result"));
    if (sealing && !result.isEmpty() && !isSealed(result)) {
        j.result = unsealedText();
        j.unsealed = true;
    } else {
        j.result = opener.open(result);
    }
    return j;
}

} // namespace dunmar::computer

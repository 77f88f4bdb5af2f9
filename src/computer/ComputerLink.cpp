#include "computer/ComputerLink.h"

#include "cloud/CloudRecords.h"
#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "computer/ConnectCommand.h"
#include "computer/TaskEnvelope.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/Graphemes.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"

#include <QJsonArray>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>

namespace dunmar::computer {

bool jobSeals(const QJsonObject &job, const QList<Computer> &computers)
{
    const QString id = textField(job, QLatin1String("computer"));
    for (const Computer &c : computers) {
        if (c.id == id)
            return c.seals();
    }
    return true;
}

StatusReading readStatus(const QJsonObject &reply, const Opener &opener, const QDateTime &now)
{
    StatusReading r;
    r.script = textField(reply, QLatin1String("script"));
    const QJsonValue list = reply.value(QLatin1String("computers"));
    bool objects = list.isArray();
    if (objects) {
        for (const QJsonValue &v : list.toArray())
            objects = objects && v.isObject();
    }
    if (objects) {
        r.listForm = true;
        for (const QJsonValue &v : list.toArray()) {
            if (auto c = Computer::parse(v.toObject(), opener)) {
                c->online = Computer::onlineAt(c->online, c->seen, now);
                r.computers.append(std::move(*c));
            }
        }
    } else if (reply.value(QLatin1String("paired")).toBool(false)) {
        Computer single;
        single.host = textField(reply, QLatin1String("host"));
        const QJsonValue seen = reply.value(QLatin1String("seen"));
        single.seen = seen.isString() ? cloud::parseTime(seen.toString()) : std::nullopt;
        single.online = Computer::onlineAt(reply.value(QLatin1String("online")).toBool(false), single.seen, now);
        single.folders = Computer::parseFolders(reply.value(QLatin1String("folders")), opener, single.seals());
        r.computers.append(std::move(single));
    }
    const QJsonValue jobs = reply.value(QLatin1String("jobs"));
    if (jobs.isArray()) {
        for (const QJsonValue &v : jobs.toArray()) {
            if (!v.isObject())
                continue;
            const QJsonObject o = v.toObject();
            if (auto j = ComputerJob::parse(o, opener, now, jobSeals(o, r.computers)))
                r.jobs.append(std::move(*j));
        }
    }
    return r;
}

ComputerLink::ComputerLink(DataVault *vault, SettingsSuite *settings, QObject *parent)
    : QObject(parent),
      m_vault(vault ? vault : DataVault::shared()),
      m_settings(settings ? settings : SettingsSuite::standard())
{
}

Opener ComputerLink::opener() const { return Opener{m_vault->developerKey()}; }

void ComputerLink::setError(std::optional<QString> error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void ComputerLink::setScript(const QString &script)
{
    if (m_script == script)
        return;
    m_script = script;
    Q_EMIT scriptChanged();
}

void ComputerLink::setComputers(QList<Computer> computers)
{
    if (m_computers == computers)
        return;
    m_computers = std::move(computers);
    Q_EMIT computersChanged();
}

void ComputerLink::setJobs(QList<ComputerJob> jobs)
{
    if (m_jobs == jobs)
        return;
    m_jobs = std::move(jobs);
    Q_EMIT jobsChanged();
}

void ComputerLink::setMulti(bool multi)
{
    if (m_multi == multi)
        return;
    m_multi = multi;
    Q_EMIT multiChanged();
}

void ComputerLink::failWith(DunmarCloud &cloud, const QString &fallback)
{
    const QString last = cloud.lastErrorText();
    setError(last.isEmpty() ? fallback : last);
}

QCoro::Task<> ComputerLink::refresh(DunmarCloud &cloud)
{
    QPointer<ComputerLink> self(this);
    const QString op = QStringLiteral("agentStatus");
    const auto result = co_await cloud.call(op, {});
    if (!self || !result.reply)
        co_return;
    // The reply may be long (every job of the account): it is read off the main thread.
    QFuture<StatusReading> reading = QtConcurrent::run(
        [reply = *result.reply, opener = opener(), now = Clock::instance().now()] { return readStatus(reply, opener, now); });
    co_await reading;
    if (!self)
        co_return;
    StatusReading r = reading.takeResult();
    setScript(r.script);
    setJobs(std::move(r.jobs));
    setMulti(r.listForm);
    setComputers(std::move(r.computers));
    m_settings->setValue(pairedKey, !m_computers.isEmpty());
}

QCoro::Task<bool> ComputerLink::send(QString text, DunmarCloud &cloud, QString folder, std::optional<QString> computerId)
{
    QPointer<ComputerLink> self(this);
    if (m_computers.isEmpty()) {
        co_await refresh(cloud);
        if (!self)
            co_return false;
    }
    std::optional<Computer> target;
    if (computerId && !computerId->isEmpty())
        target = computerById(*computerId);
    if (!target)
        target = selectedComputer();
    if (!target) {
        setError(uiText("Сначала подключите компьютер"));
        co_return false;
    }
    const auto key = m_vault->developerKey();
    if (!target->seals() || !key) {
        setError(connectHint(*target));
        co_return false;
    }
    // Nothing is ever sent unsealed.
    const auto sealed = sealTask(key, text, folder, Clock::instance().now(), target->id);
    if (!sealed) {
        setError(connectHint(*target));
        co_return false;
    }
    QJsonObject body{{QStringLiteral("text"), *sealed}};
    if (!target->id.isEmpty())
        body.insert(QStringLiteral("computer"), target->id);
    const QString op = QStringLiteral("agentSend");
    const auto result = co_await cloud.call(op, body);
    if (!self)
        co_return false;
    if (result.reply) {
        const QJsonValue job = result.reply->value(QLatin1String("job"));
        if (job.isObject()) {
            if (auto j = ComputerJob::parse(job.toObject(), opener(), Clock::instance().now(), true)) {
                m_jobs.prepend(std::move(*j));
                Q_EMIT jobsChanged();
                co_return true;
            }
        }
    }
    if (result.status == 409)
        setError(uiText("Сначала подключите компьютер"));
    else
        failWith(cloud, uiText("Не отправилось"));
    co_return false;
}

QCoro::Task<> ComputerLink::requestKey(DunmarCloud &cloud, std::optional<QString> computerId, bool add)
{
    QJsonObject body;
    if (computerId && !computerId->isEmpty())
        body.insert(QStringLiteral("computer"), *computerId);
    if (add)
        body.insert(QStringLiteral("add"), true);
    QPointer<ComputerLink> self(this);
    const QString op = QStringLiteral("agentKey");
    const auto result = co_await cloud.call(op, body);
    if (!self)
        co_return;
    const QJsonValue key = result.reply ? result.reply->value(QLatin1String("key")) : QJsonValue();
    if (!key.isString()) {
        failWith(cloud, uiText("Нет связи с облаком"));
        co_return;
    }
    // The key goes into a shell command on the user's computer: only a plain one is taken.
    if (!usableKey(key.toString())) {
        platform::log(QStringLiteral("компьютер: ключ не подошёл, длина %1").arg(key.toString().size()));
        if (m_freshKey) {
            m_freshKey.reset();
            Q_EMIT freshKeyChanged();
        }
        setError(badKeyText());
        co_return;
    }
    setError(std::nullopt);
    const QJsonValue script = result.reply->value(QLatin1String("script"));
    if (script.isString())
        setScript(script.toString());
    if (m_freshKey != key.toString()) {
        m_freshKey = key.toString();
        Q_EMIT freshKeyChanged();
    }
    const QJsonValue computer = result.reply->value(QLatin1String("computer"));
    if (computer.isString() && !computer.toString().isEmpty()) {
        m_settings->setValue(computerKey, computer.toString());
        Q_EMIT selectionChanged();
    }
    co_await refresh(cloud);
}

QCoro::Task<> ComputerLink::rename(QString computerId, QString name, DunmarCloud &cloud)
{
    const QString trimmed = name.trimmed();
    const QString sent = trimmed.isEmpty() ? QString() : m_vault->sealText(leftGraphemes(trimmed, nameLimit));
    QPointer<ComputerLink> self(this);
    QJsonObject body;
    body.insert(QStringLiteral("computer"), computerId);
    body.insert(QStringLiteral("name"), sent);
    const QString op = QStringLiteral("agentRename");
    const auto result = co_await cloud.call(op, body);
    if (!self)
        co_return;
    if (!result.reply)
        failWith(cloud, uiText("Нет связи с облаком"));
    co_await refresh(cloud);
}

QCoro::Task<> ComputerLink::remove(QString computerId, DunmarCloud &cloud)
{
    QPointer<ComputerLink> self(this);
    QJsonObject body;
    body.insert(QStringLiteral("computer"), computerId);
    const QString op = QStringLiteral("agentRemove");
    const auto result = co_await cloud.call(op, body);
    if (!self)
        co_return;
    if (!result.reply)
        failWith(cloud, uiText("Нет связи с облаком"));
    if (m_settings->stringValue(computerKey).value_or(QString()) == computerId) {
        m_settings->setValue(computerKey, QString());
        Q_EMIT selectionChanged();
    }
    co_await refresh(cloud);
}

QCoro::Task<> ComputerLink::cancel(QString jobId, DunmarCloud &cloud)
{
    QPointer<ComputerLink> self(this);
    QJsonObject body;
    body.insert(QStringLiteral("id"), jobId);
    const QString op = QStringLiteral("agentCancel");
    co_await cloud.call(op, body);
    if (!self)
        co_return;
    co_await refresh(cloud);
}

std::optional<Computer> ComputerLink::selectedComputer() const
{
    const QString chosen = m_settings->stringValue(computerKey).value_or(QString());
    for (const Computer &c : m_computers) {
        if (c.id == chosen)
            return c;
    }
    for (const Computer &c : m_computers) {
        if (c.online)
            return c;
    }
    if (m_computers.isEmpty())
        return std::nullopt;
    return m_computers.constFirst();
}

std::optional<Computer> ComputerLink::computerById(const QString &id) const
{
    if (id.isEmpty())
        return std::nullopt;
    for (const Computer &c : m_computers) {
        if (c.id == id)
            return c;
    }
    return std::nullopt;
}

bool ComputerLink::selectedSealed() const
{
    const auto c = selectedComputer();
    return c && c->seals();
}

} // namespace dunmar::computer

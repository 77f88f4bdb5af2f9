#include "computer/ComputerSheetModel.h"

#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "computer/ConnectCommand.h"
#include "computer/SetupGuide.h"
#include "kit/CommandListener.h"
#include "kit/DateFormat.h"
#include "kit/Haptics.h"
#include "kit/KeyedListModel.h"
#include "kit/SecretClipboard.h"
#include "kit/SecretFile.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/ReadAloud.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include <qcorotask.h>

namespace dunmar::computer {

namespace {

// "H:mm" for a moment of today, else a short day with the time.
QString jobTime(const QDateTime &at)
{
    const Clock &clock = Clock::instance();
    const QTimeZone zone = clock.timeZone();
    const bool today = at.toTimeZone(zone).date() == clock.now().toTimeZone(zone).date();
    return today ? timeFormatter().format(at, zone) : shortDayTimeFormatter().format(at, zone);
}

} // namespace

QVariantMap jobCard(const ComputerJob &job)
{
    return {{QStringLiteral("id"), job.id},
            {QStringLiteral("text"), job.text},
            {QStringLiteral("status"), job.status},
            {QStringLiteral("line"), job.statusText() + QStringLiteral(" · ") + jobTime(job.at)},
            {QStringLiteral("result"), job.result},
            // A plain answer from a computer that seals is a warning: neither copied nor read.
            {QStringLiteral("actions"), !job.result.isEmpty() && !job.unsealed},
            {QStringLiteral("unsealed"), job.unsealed},
            {QStringLiteral("stoppable"), job.stoppable()}};
}

ComputerSheetModel::ComputerSheetModel(DataVault *vault, SettingsSuite *settings, CommandListener *listener,
                                       QObject *parent)
    : QObject(parent),
      m_vault(vault ? vault : DataVault::shared()),
      m_settings(settings ? settings : SettingsSuite::standard()),
      m_link(new ComputerLink(m_vault, m_settings, this)),
      m_listener(listener ? listener : new CommandListener(this)),
      m_jobs(new KeyedListModel({QStringLiteral("text"), QStringLiteral("line"), QStringLiteral("status"),
                                 QStringLiteral("result"), QStringLiteral("actions"), QStringLiteral("unsealed"),
                                 QStringLiteral("stoppable")},
                                this)),
      m_guide(new KeyedListModel(this)),
      m_poll(new Timer(this)),
      m_voice(new ReadAloud(this))
{
    connect(m_voice, &ReadAloud::speakingChanged, this, &ComputerSheetModel::speakingChanged);
    connect(this, &ComputerSheetModel::changed, this, &ComputerSheetModel::updateGuide);
    m_poll->setSingleShot(true);
    m_poll->setInterval(pollMs);
    connect(m_poll, &Timer::timeout, this, [this] { poll(m_run); });
    for (auto signal : {&ComputerLink::computersChanged, &ComputerLink::freshKeyChanged, &ComputerLink::errorChanged,
                        &ComputerLink::selectionChanged})
        connect(m_link, signal, this, &ComputerSheetModel::changed);
    connect(m_link, &ComputerLink::jobsChanged, this, &ComputerSheetModel::updateJobs);
    connect(m_link, &ComputerLink::freshKeyChanged, this, [this] { setLocalError({}); });
    connect(m_settings, &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == agentKey || key == customKey || key == editsKey)
            Q_EMIT changed();
    });
    connect(m_vault, &DataVault::stateChanged, this, &ComputerSheetModel::changed);
    connect(m_vault, &DataVault::keyChanged, this, &ComputerSheetModel::changed);
    connect(m_listener, &CommandListener::listeningChanged, this, &ComputerSheetModel::taskChanged);
    updateGuide();
}

ComputerSheetModel::~ComputerSheetModel() { stop(); }

void ComputerSheetModel::setCloud(DunmarCloud *cloud)
{
    if (m_cloud == cloud)
        return;
    m_cloud = cloud;
    Q_EMIT changed();
}

void ComputerSheetModel::setAdding(bool on)
{
    if (std::exchange(m_adding, on) != on)
        Q_EMIT changed();
}

void ComputerSheetModel::setRekey(bool on)
{
    if (std::exchange(m_rekey, on) != on)
        Q_EMIT changed();
}

void ComputerSheetModel::setTask(const QString &task)
{
    if (std::exchange(m_task, task) != task)
        Q_EMIT taskChanged();
}

void ComputerSheetModel::setSending(bool on)
{
    if (std::exchange(m_sending, on) != on)
        Q_EMIT taskChanged();
}

bool ComputerSheetModel::sendShown() const { return !m_task.trimmed().isEmpty() && !m_listener->listening(); }

QString ComputerSheetModel::fieldPrompt() const
{
    return m_listener->listening() ? uiText("Говорите…") : uiText("Задача компьютеру");
}

QString ComputerSheetModel::stored(const QString &key) const { return m_settings->stringValue(key).value_or(QString()); }

QString ComputerSheetModel::agent() const
{
    return m_settings->contains(agentKey) ? stored(agentKey) : QStringLiteral("claude");
}

void ComputerSheetModel::setAgent(const QString &agent)
{
    if (agent != stored(agentKey) || !m_settings->contains(agentKey))
        m_settings->setValue(agentKey, agent);
}

QString ComputerSheetModel::customCommand() const { return stored(customKey); }

void ComputerSheetModel::setCustomCommand(const QString &text)
{
    if (text != stored(customKey) || !m_settings->contains(customKey))
        m_settings->setValue(customKey, text);
}

bool ComputerSheetModel::edits() const { return m_settings->boolValue(editsKey).value_or(false); }

void ComputerSheetModel::setEdits(bool on)
{
    if (on != edits() || !m_settings->contains(editsKey))
        m_settings->setValue(editsKey, on);
}

QString ComputerSheetModel::title() const
{
    return m_adding ? uiText("Новый компьютер") : uiText("Мой компьютер");
}

QString ComputerSheetModel::intro() const
{
    if (m_adding)
        return uiText("Ещё один компьютер — рабочий, домашний или сервер. У каждого свой ключ и свои папки; в "
                      "«Разработчике» выбираете, какому отправить задачу.");
    return uiText("Отправляйте задачи голосом или текстом — их выполнит ИИ на вашем компьютере: Claude Code, Codex или "
                  "своя программа. Пишет код, отвечает, делает дела. Считает компьютер своими силами, ответ приходит "
                  "сюда.");
}

bool ComputerSheetModel::statusShown() const { return !m_adding || m_link->freshKey().has_value(); }

bool ComputerSheetModel::online() const
{
    const auto chosen = m_link->selectedComputer();
    return chosen && chosen->online;
}

QString ComputerSheetModel::statusText() const
{
    if (const auto chosen = m_link->selectedComputer(); chosen && chosen->online)
        return uiText("На связи · ") + chosen->displayName();
    return m_link->computers().isEmpty() ? uiText("Не подключён") : uiText("Не на связи — запустите программу");
}

bool ComputerSheetModel::guideShown() const { return m_adding || m_rekey || !online(); }

QString ComputerSheetModel::error() const
{
    return m_localError.isEmpty() ? m_link->errorText() : m_localError;
}

void ComputerSheetModel::setLocalError(const QString &text)
{
    if (std::exchange(m_localError, text) != text)
        Q_EMIT changed();
}

void ComputerSheetModel::updateGuide()
{
    const auto chosen = m_link->selectedComputer();
    const auto rows = guideRows({agent(), customCommand(), edits(), m_adding, m_link->computers().size(),
                                 chosen ? chosen->displayName() : QString(), m_link->freshKey(),
                                 m_vault->developerKey(), chosen && !chosen->host.isEmpty() && !chosen->online});
    QList<QVariantMap> maps;
    QStringList keys;
    for (const GuideRow &row : rows) {
        maps << row.toMap();
        keys << row.key();
    }
    m_guide->setUniqueRows(maps, keys);
}

QVariantList ComputerSheetModel::chips()
{
    QVariantList out;
    for (const QString &id : agentIds())
        out << QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("label"), agentChipLabel(id)}};
    return out;
}

QString ComputerSheetModel::connectCommandText() const
{
    const auto key = m_link->freshKey();
    if (!key)
        return {};
    return computer::connectCommand(*key, edits(), agent(), customCommand(), m_vault->developerKey())
        .value_or(QString());
}

bool ComputerSheetModel::jobsCaptionShown() const { return !m_link->jobs().isEmpty(); }

bool ComputerSheetModel::examplesShown() const { return m_link->jobs().isEmpty() && online(); }

QStringList ComputerSheetModel::examples()
{
    return {uiText("Что лежит в этой папке и для чего?"), uiText("Найди все TODO в проекте и сгруппируй"),
            uiText("Объясни, как устроен проект, в пяти пунктах"), uiText("Поправь опечатки в README"),
            uiText("Почему не собирается проект? Найди и исправь")};
}

QString ComputerSheetModel::dictated(const QString &heard) { return heard.trimmed(); }

void ComputerSheetModel::start()
{
    if (m_run)
        return;
    m_run = ++m_runs;
    const quint64 run = m_run;
    if (!m_cloud)
        return;
    QCoro::connect(m_vault->refresh(*m_cloud), this, [this, run] { poll(run); });
}

void ComputerSheetModel::poll(quint64 run)
{
    if (!run || run != m_run || !m_cloud)
        return;
    QCoro::connect(m_link->refresh(*m_cloud), this, [this, run] {
        if (run == m_run)
            m_poll->start();
    });
}

bool ComputerSheetModel::pollPending() const { return m_poll->isActive(); }

void ComputerSheetModel::stop()
{
    m_run = 0;
    m_poll->stop();
    // Nothing still being recognised lands in the field.
    m_listener->bumpGeneration();
    m_listener->onFinish = nullptr;
    if (m_listener->listening())
        m_listener->stop(true);
    m_voice->stop();
}

void ComputerSheetModel::updateJobs()
{
    QList<QVariantMap> rows;
    QStringList keys;
    rows.reserve(m_link->jobs().size());
    keys.reserve(m_link->jobs().size());
    for (const ComputerJob &job : m_link->jobs()) {
        rows << jobCard(job);
        keys << job.id;
    }
    m_jobs->setRows(std::move(rows), std::move(keys));
    Q_EMIT changed();
}

void ComputerSheetModel::askForKey()
{
    if (!m_cloud)
        return;
    const auto chosen = m_link->selectedComputer();
    const KeyRequest request =
        keyRequest(m_adding, m_link->computers().size(), chosen ? std::optional(chosen->id) : std::nullopt);
    QCoro::connect(m_link->requestKey(*m_cloud, request.computerId, request.add), this, [this] {
        // A key that may not go into a shell command shows no command at all.
        if (m_link->freshKey() && connectCommandText().isEmpty())
            setLocalError(badKeyText());
    });
}

void ComputerSheetModel::send()
{
    const QString text = m_task.trimmed();
    // Return while a send runs sends nothing more, as the disabled button does.
    if (text.isEmpty() || !m_cloud || m_sending)
        return;
    setSending(true);
    QCoro::connect(m_link->send(text, *m_cloud, {}, std::nullopt), this, [this](bool sent) {
        if (sent)
            setTask({});
        setSending(false);
    });
}

void ComputerSheetModel::toggleListening()
{
    if (m_listener->listening()) {
        m_listener->finish();
        return;
    }
    Q_EMIT focusWanted(false);
    m_listener->onFinish = [this](const QString &heard) { setTask(dictated(heard)); };
    m_listener->begin({});
}

void ComputerSheetModel::useExample(const QString &text)
{
    setTask(text);
    Q_EMIT focusWanted(true);
}

void ComputerSheetModel::toggleOpen(const QString &jobId)
{
    m_open = m_open == jobId ? QString() : jobId;
    Q_EMIT openJobChanged();
}

void ComputerSheetModel::copyCommand(const QString &command, bool secret)
{
    if (command.isEmpty())
        return;
    if (secret)
        (m_board ? m_board : SecretClipboard::shared())->put(command);
    else if (QClipboard *board = QGuiApplication::clipboard())
        board->setText(command);
    Q_EMIT notice(QStringLiteral("doc.on.doc.fill"), uiText("Скопировано — вставьте в Терминал"));
}

bool ComputerSheetModel::saveCommand(const QString &path)
{
    const QString command = connectCommandText();
    if (command.isEmpty())
        return false;
    const QUrl url(path);
    const QString file = url.isLocalFile() ? url.toLocalFile() : path;
    QString why;
    if (!writeSecretFile(file, command.toUtf8() + '\n', &why)) {
        setLocalError(uiText("Файл не сохранён: %1").arg(why));
        return false;
    }
    setLocalError({});
    QString shown = QDir::toNativeSeparators(file);
    if (shown.startsWith(QDir::homePath() + u'/'))
        shown = QStringLiteral("~") + shown.mid(QDir::homePath().size());
    Q_EMIT notice(QStringLiteral("checkmark.circle.fill"), uiText("Сохранено: %1").arg(shown));
    return true;
}

QString ComputerSheetModel::saveName(int attempt)
{
    return attempt <= 1 ? QStringLiteral("dunmar-connect.sh")
                        : QStringLiteral("dunmar-connect-%1.sh").arg(attempt);
}

bool ComputerSheetModel::saveCommandAtHome()
{
    const QDir home = QDir::home();
    int attempt = 1;
    while (attempt < 100 && QFileInfo::exists(home.filePath(saveName(attempt))))
        ++attempt;
    return saveCommand(home.filePath(saveName(attempt)));
}

std::optional<ComputerJob> ComputerSheetModel::jobById(const QString &id) const
{
    for (const ComputerJob &job : m_link->jobs())
        if (job.id == id)
            return job;
    return std::nullopt;
}

void ComputerSheetModel::stopJob(const QString &jobId)
{
    const auto job = jobById(jobId);
    if (!job || !job->stoppable() || !m_cloud)
        return;
    QCoro::connect(m_link->cancel(jobId, *m_cloud), this, [] {});
}

void ComputerSheetModel::copyResult(const QString &jobId)
{
    const auto job = jobById(jobId);
    if (!job || job->result.isEmpty() || job->unsealed)
        return;
    if (QClipboard *board = QGuiApplication::clipboard())
        board->setText(job->result);
    Q_EMIT notice(QStringLiteral("doc.on.doc.fill"), uiText("Ответ скопирован"));
}

bool ComputerSheetModel::speaking() const { return m_voice->speaking(); }

void ComputerSheetModel::readAloud(const QString &jobId)
{
    // While speaking, any card's button stops it.
    if (m_voice->speaking()) {
        m_voice->stop();
        return;
    }
    const auto job = jobById(jobId);
    if (job && !job->result.isEmpty() && !job->unsealed)
        m_voice->toggle(job->result);
}

} // namespace dunmar::computer

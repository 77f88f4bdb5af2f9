#include "developer/ConsoleModel.h"

#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "computer/ConnectCommand.h"
#include "developer/ConsoleRows.h"
#include "kit/CommandListener.h"
#include "kit/KeyedListModel.h"
#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/Graphemes.h"
#include "platform/ReadAloud.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>

namespace dunmar::developer {

using computer::Computer;
using computer::ComputerLink;
using computer::DeveloperConsole;

ConsoleModel::ConsoleModel(QObject *parent) : ConsoleModel(nullptr, nullptr, {}, parent) {}

ConsoleModel::ConsoleModel(DataVault *vault, SettingsSuite *settings, std::shared_ptr<CommandRecogniser> recogniser,
                           QObject *parent)
    : QObject(parent),
      m_vault(vault ? vault : DataVault::shared()),
      m_settings(settings ? settings : SettingsSuite::standard()),
      m_recogniser(std::move(recogniser)),
      m_state(new DeveloperConsole(m_vault, m_settings, this)),
      m_jobs(new KeyedListModel(this)),
      m_poll(new Timer(this)),
      m_copiedReset(new Timer(this)),
      m_voice(new ReadAloud(this))
{
    connect(m_voice, &ReadAloud::speakingChanged, this, &ConsoleModel::speakingChanged);
    m_poll->setInterval(pollMs);
    connect(m_poll, &Timer::timeout, this, &ConsoleModel::poll);
    m_copiedReset->setSingleShot(true);
    m_copiedReset->setInterval(copiedMs);
    connect(m_copiedReset, &Timer::timeout, this, [this] { m_state->setCopied({}); });

    ComputerLink *link = m_state->link();
    connect(link, &ComputerLink::jobsChanged, this, &ConsoleModel::rebuildRows);
    for (auto changed : {&ComputerLink::computersChanged, &ComputerLink::selectionChanged, &ComputerLink::multiChanged}) {
        connect(link, changed, this, &ConsoleModel::computersChanged);
        connect(link, changed, this, &ConsoleModel::canSendChanged);
        connect(link, changed, this, &ConsoleModel::rebuildRows);
    }
    connect(link, &ComputerLink::errorChanged, this, &ConsoleModel::errorChanged);
    connect(m_state, &DeveloperConsole::storedChanged, this, &ConsoleModel::quickChanged);
    connect(m_state, &DeveloperConsole::storedChanged, this, &ConsoleModel::computersChanged);
    connect(m_state, &DeveloperConsole::taskChanged, this, &ConsoleModel::canSendChanged);
    connect(m_state, &DeveloperConsole::sendingChanged, this, &ConsoleModel::canSendChanged);
    connect(m_state, &DeveloperConsole::sheetChanged, this, &ConsoleModel::sheetChanged);
    connect(m_settings, &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == ComputerLink::computerKey) {
            Q_EMIT computersChanged();
            rebuildRows();
        }
    });
}

ConsoleModel::~ConsoleModel() = default;

void ConsoleModel::setCloud(DunmarCloud *cloud)
{
    if (m_cloud == cloud)
        return;
    m_cloud = cloud;
    Q_EMIT cloudChanged();
    if (m_shown)
        startPolling();
}

void ConsoleModel::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    if (shown) {
        startPolling();
    } else {
        m_poll->stop();
        hushEar();
        m_voice->stop();
    }
}

void ConsoleModel::startPolling()
{
    if (!m_cloud)
        return;
    m_poll->start();
    if (m_vaultRead) {
        poll();
        return;
    }
    m_vaultRead = true;
    // The vault's key opens the answers: it is read once before the first poll.
    [](QPointer<ConsoleModel> self, QPointer<DunmarCloud> cloud, DataVault *vault) -> QCoro::Task<> {
        if (cloud)
            co_await vault->refresh(*cloud);
        if (self && self->m_shown)
            self->poll();
    }(this, m_cloud, m_vault);
}

void ConsoleModel::poll()
{
    if (m_polling || !m_cloud)
        return;
    m_polling = true;
    [](QPointer<ConsoleModel> self, QPointer<DunmarCloud> cloud) -> QCoro::Task<> {
        co_await self->m_state->link()->refresh(*cloud);
        if (self)
            self->m_polling = false;
    }(this, m_cloud);
}

void ConsoleModel::rebuildRows()
{
    const quint64 generation = ++m_rowsGeneration;
    const QString computer = multi() ? selectedId() : QString();
    // Thousands of jobs are laid out, and compared with the cards shown, off
    // the main thread; the list then takes only what changed, by id.
    QFuture<RowChanges> future = QtConcurrent::run(
        [jobs = m_state->link()->jobs(), shown = m_jobs->rows(), computer,
         now = Clock::instance().now(), zone = Clock::instance().timeZone()] {
            return rowChanges(jobRows(jobs, computer, now, zone), shown);
        });
    [](QPointer<ConsoleModel> self, QFuture<RowChanges> future, quint64 generation) -> QCoro::Task<> {
        co_await future;
        if (!self || generation != self->m_rowsGeneration)
            co_return;
        RowChanges changes = future.takeResult();
        if (changes.sameKeys) {
            for (const qsizetype row : changes.changed)
                self->m_jobs->replaceRow(int(row), changes.rows.rows.at(row));
        } else {
            self->m_jobs->setUniqueRows(changes.rows.rows, changes.rows.keys);
        }
        Q_EMIT self->rowsApplied();
    }(this, std::move(future), generation);
}

std::optional<Computer> ConsoleModel::selected() const { return m_state->link()->selectedComputer(); }

QString ConsoleModel::selectedId() const
{
    const auto c = selected();
    return c ? c->id : QString();
}

QVariantList ConsoleModel::computers() const
{
    QVariantList list;
    const QString chosen = selectedId();
    for (const Computer &c : m_state->link()->computers()) {
        list.append(QVariantMap{{QStringLiteral("id"), c.id},
                                {QStringLiteral("name"), c.displayName()},
                                {QStringLiteral("online"), c.online},
                                {QStringLiteral("selected"), c.id == chosen}});
    }
    return list;
}

bool ConsoleModel::multi() const { return m_state->link()->multi(); }
bool ConsoleModel::hasComputer() const { return selected().has_value(); }

QString ConsoleModel::computerName() const
{
    const auto c = selected();
    return c ? c->displayName() : QString();
}

bool ConsoleModel::online() const
{
    const auto c = selected();
    return c && c->online;
}

QString ConsoleModel::presence() const
{
    const auto c = selected();
    if (!c)
        return uiText("Не подключён");
    return c->online ? uiText("На связи") : uiText("Не на связи — запустите программу");
}

QString ConsoleModel::hint() const
{
    const auto c = selected();
    if (!c || (c->online && c->seals()))
        return {};
    return computer::connectHint(*c);
}

QString ConsoleModel::rekeyText() const
{
    const auto c = selected();
    return c ? rekeyLabel(*c) : QString();
}

QStringList ConsoleModel::folders() const
{
    const auto c = selected();
    return c ? c->folders : QStringList();
}

QString ConsoleModel::folder() const
{
    const auto c = selected();
    return c ? chosenFolder(*c, readFolderMap(m_state->folderMap()), m_state->legacyFolder()) : QString();
}

QStringList ConsoleModel::quick() const { return builtInQuick() + ownQuick(); }
QStringList ConsoleModel::ownQuick() const { return readQuick(m_state->ownQuick()); }

bool ConsoleModel::canSend() const
{
    return !m_state->sending() && !m_state->task().trimmed().isEmpty() && hasComputer();
}

QString ConsoleModel::error() const { return m_state->link()->errorText(); }
bool ConsoleModel::listening() const { return m_ear && m_ear->listening(); }
QString ConsoleModel::heard() const { return m_ear ? m_ear->text() : QString(); }

bool ConsoleModel::sheetAdds() const
{
    const auto mode = m_state->sheet();
    return mode && DeveloperConsole::sheetAdds(*mode);
}

bool ConsoleModel::sheetRekeys() const
{
    const auto mode = m_state->sheet();
    return mode && DeveloperConsole::sheetRekeys(*mode);
}

QUrl ConsoleModel::sheetUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Dunmar/Computer/ComputerSheet.qml")); }

void ConsoleModel::send()
{
    const QString text = m_state->task().trimmed();
    if (text.isEmpty() || m_state->sending() || !m_cloud)
        return;
    m_state->setSending(true);
    const auto c = selected();
    const QString folder = this->folder();
    std::optional<QString> target;
    if (c && !c->id.isEmpty())
        target = c->id;
    [](QPointer<ConsoleModel> self, QPointer<DunmarCloud> cloud, QString text, QString folder,
       std::optional<QString> target) -> QCoro::Task<> {
        const bool sent = co_await self->m_state->link()->send(text, *cloud, folder, target);
        if (!self)
            co_return;
        if (sent)
            self->m_state->setTask({});
        self->m_state->setSending(false);
    }(this, m_cloud, text, folder, target);
}

void ConsoleModel::fill(const QString &text) { m_state->setTask(text); }

void ConsoleModel::chooseComputer(const QString &id)
{
    if (!multi() || !m_state->link()->computerById(id))
        return;
    m_state->setRenaming(false);
    m_state->setConfirmRemove(false);
    m_settings->setValue(ComputerLink::computerKey, id);
}

void ConsoleModel::chooseFolder(const QString &folder)
{
    const auto c = selected();
    if (!c || (!folder.isEmpty() && !c->folders.contains(folder)))
        return;
    if (c->id.isEmpty()) {
        m_state->setLegacyFolder(folder);
        return;
    }
    auto map = readFolderMap(m_state->folderMap());
    if (folder.isEmpty())
        map.remove(c->id);
    else
        map.insert(c->id, folder);
    m_state->setFolderMap(writeFolderMap(map));
}

void ConsoleModel::stop(const QString &jobId)
{
    const int row = m_jobs->indexOf(jobId);
    if (row < 0 || !m_cloud || !m_jobs->get(row).value(QStringLiteral("stoppable")).toBool())
        return;
    m_state->link()->cancel(jobId, *m_cloud);
}

void ConsoleModel::copyAnswer(const QString &jobId)
{
    const QVariantMap row = m_jobs->get(m_jobs->indexOf(jobId));
    if (!row.value(QStringLiteral("copyable")).toBool())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(row.value(QStringLiteral("result")).toString());
    m_state->setCopied(jobId);
    m_copiedReset->start();
}

bool ConsoleModel::speaking() const { return m_voice->speaking(); }

void ConsoleModel::readAloud(const QString &jobId)
{
    if (m_voice->speaking()) {
        m_voice->stop();
        return;
    }
    const QVariantMap row = m_jobs->get(m_jobs->indexOf(jobId));
    if (row.value(QStringLiteral("copyable")).toBool())
        m_voice->toggle(row.value(QStringLiteral("result")).toString());
}

QString ConsoleModel::copyLabel(const QString &jobId) const
{
    return m_state->copiedText() == jobId && !jobId.isEmpty() ? uiText("Скопировано") : uiText("Копировать");
}

CommandListener *ConsoleModel::ear()
{
    if (!m_ear) {
        m_ear = m_recogniser ? new CommandListener(m_recogniser, this) : new CommandListener(this);
        connect(m_ear, &CommandListener::listeningChanged, this, &ConsoleModel::listeningChanged);
        connect(m_ear, &CommandListener::textChanged, this, &ConsoleModel::listeningChanged);
    }
    return m_ear;
}

void ConsoleModel::toggleListening()
{
    CommandListener *listener = ear();
    if (listener->listening()) {
        listener->finish();
        return;
    }
    // The heard text, trimmed by the listener, replaces the task; it is not sent.
    listener->onFinish = [self = QPointer<ConsoleModel>(this)](const QString &heard) {
        if (self)
            self->m_state->setTask(heard);
    };
    listener->begin({});
}

void ConsoleModel::hushEar()
{
    if (!m_ear)
        return;
    // A recognition still on its way lands nowhere.
    m_ear->bumpGeneration();
    m_ear->onFinish = nullptr;
    if (m_ear->listening())
        m_ear->stop();
}

void ConsoleModel::startRename()
{
    const auto c = selected();
    if (!c || c->id.isEmpty())
        return;
    m_state->setConfirmRemove(false);
    m_state->setNewName(c->name);
    m_state->setRenaming(true);
}

void ConsoleModel::commitRename()
{
    const QString id = selectedId();
    m_state->setRenaming(false);
    if (id.isEmpty() || !m_cloud)
        return;
    // The link cuts the name to its limit and seals it.
    m_state->link()->rename(id, m_state->newName(), *m_cloud);
}

void ConsoleModel::cancelRename() { m_state->setRenaming(false); }

void ConsoleModel::askRemove()
{
    if (selectedId().isEmpty())
        return;
    m_state->setRenaming(false);
    m_state->setConfirmRemove(true);
}

void ConsoleModel::confirmRemove()
{
    const QString id = selectedId();
    m_state->setConfirmRemove(false);
    if (id.isEmpty() || !m_cloud)
        return;
    auto map = readFolderMap(m_state->folderMap());
    if (map.remove(id))
        m_state->setFolderMap(writeFolderMap(map));
    m_state->link()->remove(id, *m_cloud);
}

void ConsoleModel::cancelRemove() { m_state->setConfirmRemove(false); }

void ConsoleModel::startQuick()
{
    m_state->setNewQuick({});
    m_state->setAddingQuick(true);
}

void ConsoleModel::commitQuick()
{
    const QString text = leftGraphemes(m_state->newQuick().trimmed(), quickLimit);
    m_state->setAddingQuick(false);
    m_state->setNewQuick({});
    QStringList own = ownQuick();
    if (text.isEmpty() || own.contains(text) || builtInQuick().contains(text))
        return;
    own.append(text);
    m_state->setOwnQuick(writeQuick(own));
}

void ConsoleModel::cancelQuick()
{
    m_state->setAddingQuick(false);
    m_state->setNewQuick({});
}

void ConsoleModel::removeQuick(const QString &text)
{
    QStringList own = ownQuick();
    if (own.removeAll(text) > 0)
        m_state->setOwnQuick(writeQuick(own));
}

void ConsoleModel::openSetup() { m_state->setSheet(DeveloperConsole::SetupMode::Setup); }

void ConsoleModel::openAdd()
{
    if (multi())
        m_state->setSheet(DeveloperConsole::SetupMode::Add);
}

void ConsoleModel::openRekey()
{
    if (hasComputer())
        m_state->setSheet(DeveloperConsole::SetupMode::Rekey);
}

void ConsoleModel::closeSheet()
{
    m_state->setSheet(std::nullopt);
    // The console's link learns of a computer the sheet connected.
    poll();
}

} // namespace dunmar::developer

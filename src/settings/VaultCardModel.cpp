#include "settings/VaultCardModel.h"

#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "kit/UiText.h"
#include "kit/SecretClipboard.h"
#include "sync/SyncEngine.h"

#include <qcorotask.h>

namespace dunmar {

namespace {

// Not tied to the card: it finishes, and the pass is asked for, even when
// the card has gone meanwhile.
QCoro::Task<bool> takeKey(QPointer<DataVault> vault, QPointer<DunmarCloud> cloud, QString typed,
                          std::function<void(double)> schedule)
{
    if (!vault || !cloud)
        co_return false;
    const bool taken = co_await vault->importKey(std::move(typed), *cloud);
    if (taken && schedule)
        schedule(0);
    co_return taken;
}

QCoro::Task<> replaceKey(QPointer<DataVault> vault, QPointer<DunmarCloud> cloud,
                         std::function<void(double)> schedule)
{
    if (vault && cloud)
        co_await vault->resetKey(*cloud);
    if (schedule)
        schedule(0);
}

} // namespace

VaultCardModel::VaultCardModel(QObject *parent) : QObject(parent)
{
    setVault(DataVault::shared());
}

void VaultCardModel::setCloud(DunmarCloud *cloud)
{
    if (cloud == m_cloud)
        return;
    m_cloud = cloud;
    Q_EMIT changed();
}

void VaultCardModel::setVault(DataVault *vault)
{
    if (vault == m_vault)
        return;
    for (const auto &c : std::as_const(m_watch))
        disconnect(c);
    m_watch.clear();
    m_vault = vault;
    if (m_vault) {
        m_watch << connect(m_vault, &DataVault::stateChanged, this, &VaultCardModel::changed);
        m_watch << connect(m_vault, &DataVault::keyChanged, this, &VaultCardModel::changed);
    }
    Q_EMIT changed();
}

bool VaultCardModel::ready() const
{
    return m_vault && m_vault->state() == DataVault::State::Ready;
}

QString VaultCardModel::title() const
{
    if (m_vault && m_vault->state() == DataVault::State::NeedKey)
        return uiText("Нужен ключ шифрования");
    return uiText("Сквозное шифрование");
}

QString VaultCardModel::description() const
{
    if (m_vault && m_vault->state() == DataVault::State::NeedKey)
        return uiText("Данные в облаке зашифрованы ключом другого вашего устройства. Введите этот ключ вручную.");
    return uiText("Задачи, проекты, планы и люди шифруются на ваших устройствах. В облаке — только то, что прочитать "
                  "нельзя, даже владельцу Дунмара.");
}

QString VaultCardModel::badgeSymbol() const
{
    return ready() ? QStringLiteral("lock.shield.fill") : QStringLiteral("lock.trianglebadge.exclamationmark");
}

QString VaultCardModel::showKeyTitle() const
{
    return m_showKey ? uiText("Скрыть ключ") : uiText("Показать ключ");
}

QString VaultCardModel::keyText() const
{
    if (!m_showKey || !m_vault)
        return {};
    return m_vault->keyText().value_or(QString());
}

QString VaultCardModel::copyTitle() const
{
    return m_copied ? uiText("Скопировано") : uiText("Скопировать");
}

void VaultCardModel::refresh()
{
    if (m_vault && m_cloud)
        QCoro::connect(m_vault->refresh(*m_cloud), this, [] {});
}

void VaultCardModel::toggleKey()
{
    m_showKey = !m_showKey;
    Q_EMIT changed();
}

void VaultCardModel::submitKey(const QString &typed)
{
    QCoro::connect(takeKey(m_vault, m_cloud, typed, scheduler()), this, [this](bool taken) {
        m_wrong = !taken;
        Q_EMIT changed();
    });
}

void VaultCardModel::closeWrong()
{
    if (!m_wrong)
        return;
    m_wrong = false;
    Q_EMIT changed();
}

void VaultCardModel::startOver()
{
    QCoro::connect(replaceKey(m_vault, m_cloud, scheduler()), this, [] {});
}

void VaultCardModel::copyKey()
{
    const QString text = m_vault ? m_vault->keyText().value_or(QString()) : QString();
    if (text.isEmpty())
        return;
    (m_board ? m_board : SecretClipboard::shared())->put(text);
    m_copied = true;
    Q_EMIT changed();
}

std::function<void(double)> VaultCardModel::scheduler() const
{
    if (schedule)
        return schedule;
    return [engine = m_engine](double seconds) {
        if (engine)
            engine->schedule(seconds);
    };
}

} // namespace dunmar

#include "messenger/PrivacyPageModel.h"

#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "messenger/BlockList.h"
#include "platform/Clock.h"

namespace dunmar {

PrivacyPageModel::PrivacyPageModel(QObject *parent)
    : QObject(parent)
{
    setList(nullptr);
}

void PrivacyPageModel::setList(BlockList *list)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    connect(this->list(), &BlockList::peopleChanged, this, &PrivacyPageModel::changed);
    Q_EMIT changed();
}

BlockList *PrivacyPageModel::list() const
{
    return m_list ? m_list.data() : BlockList::shared();
}

void PrivacyPageModel::setCloud(DunmarCloud *cloud)
{
    if (m_cloud == cloud)
        return;
    m_cloud = cloud;
    Q_EMIT changed();
}

void PrivacyPageModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT changed();
}

QString PrivacyPageModel::emptyText()
{
    return uiText("Никого. Заблокировать человека можно в его карточке или в меню переписки.");
}

QVariantList PrivacyPageModel::rows() const
{
    QVariantList out;
    const auto &people = list()->people();
    for (qsizetype i = 0; i < people.size(); ++i) {
        const auto &p = people[i];
        const bool last = p == people.last();
        out.append(QVariantMap{
            {QStringLiteral("id"), p.account},
            {QStringLiteral("account"), p.account},
            {QStringLiteral("name"), p.name.isEmpty() ? uiText("Собеседник") : p.name},
            {QStringLiteral("rawName"), p.name},
            {QStringLiteral("last"), last},
            {QStringLiteral("button"),
             m_unblocking == p.account ? uiText("Снимаю…") : uiText("Разблокировать")},
        });
    }
    return out;
}

void PrivacyPageModel::load()
{
    [](QPointer<PrivacyPageModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->fetch();
    }(this);
}

QCoro::Task<> PrivacyPageModel::fetch()
{
    if (!m_cloud)
        co_return;
    QPointer<PrivacyPageModel> self(this);
    QPointer<BlockList> blocks(list());
    const auto people = co_await m_cloud->blockList();
    if (!self || !blocks || !people)
        co_return;
    blocks->checkedAt = Clock::instance().now();
    blocks->apply(*people);
}

void PrivacyPageModel::unblock(const QString &account, const QString &name)
{
    if (!m_unblocking.isEmpty())
        return;
    [](QPointer<PrivacyPageModel> self, QString a, QString n) -> QCoro::Task<> {
        if (self)
            co_await self->unblockNow(a, n);
    }(this, account, name);
}

QCoro::Task<bool> PrivacyPageModel::unblockNow(QString account, QString name)
{
    if (!m_unblocking.isEmpty())
        co_return false;
    m_unblocking = account;
    Q_EMIT changed();
    QPointer<PrivacyPageModel> self(this);
    QPointer<BlockList> blocks(list());
    bool ok = false;
    if (blocks)
        ok = co_await blocks->setBlocked(account, name, false);
    if (!self)
        co_return ok;
    if (!ok && m_nav) {
        const QString error = m_cloud ? m_cloud->lastErrorText() : QString();
        m_nav->showNotice(QStringLiteral("exclamationmark.triangle"),
                          error.isEmpty() ? uiText("Нет связи с облаком") : error);
    }
    m_unblocking.clear();
    Q_EMIT changed();
    co_return ok;
}

DunmarCloud *PrivacyPageModel::cloud() const
{
    return m_cloud;
}

Navigation *PrivacyPageModel::nav() const
{
    return m_nav;
}

} // namespace dunmar

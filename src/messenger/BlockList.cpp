#include "messenger/BlockList.h"

#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"

#include <QQmlEngine>

namespace dunmar {

BlockList::BlockList(SettingsSuite *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings ? settings : SettingsSuite::standard())
{
    load();
}

BlockList *BlockList::shared()
{
    static BlockList *instance = new BlockList(SettingsSuite::standard());
    return instance;
}

void BlockList::setCloud(DunmarCloud *cloud)
{
    m_cloud = cloud;
}

DunmarCloud *BlockList::cloud() const
{
    return m_cloud;
}

BlockList *BlockList::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(shared(), QQmlEngine::CppOwnership);
    return shared();
}

// Every stored entry with a text "account" is kept; a damaged one is skipped
// with a line, never emptying the list.
void BlockList::load()
{
    checkedAt.reset();
    m_people.clear();
    const auto stored = m_settings->listValue(storeKey);
    if (!stored) {
        if (m_settings->contains(storeKey))
            platform::log(QStringLiteral("блокировки: сохранённый список не читается, начат пустой"));
        return;
    }
    int skipped = 0;
    for (const QVariant &entry : *stored) {
        const QVariantMap map = entry.toMap();
        const QVariant account = map.value(QStringLiteral("account"));
        if (entry.typeId() != QMetaType::QVariantMap || account.typeId() != QMetaType::QString
            || account.toString().isEmpty()) {
            ++skipped;
            continue;
        }
        const QVariant name = map.value(QStringLiteral("name"));
        m_people.append({account.toString(), name.typeId() == QMetaType::QString ? name.toString() : QString()});
    }
    if (skipped > 0)
        platform::log(QStringLiteral("блокировки: пропущено повреждённых записей: %1").arg(skipped));
}

QVariantList BlockList::peopleRows() const
{
    QVariantList rows;
    for (const Person &p : m_people)
        rows.append(QVariantMap{{QStringLiteral("id"), p.account}, {QStringLiteral("account"), p.account},
                                {QStringLiteral("name"), p.name}});
    return rows;
}

bool BlockList::isBlocked(const QString &account) const
{
    if (account.isEmpty())
        return false;
    for (const Person &p : m_people)
        if (p.account == account)
            return true;
    return false;
}

QCoro::Task<> BlockList::refresh(bool force)
{
    const QDateTime now = Clock::instance().now();
    if (!force && checkedAt && checkedAt->secsTo(now) < freshSeconds)
        co_return;
    if (!m_cloud)
        co_return;
    QPointer<BlockList> self(this);
    const auto list = co_await m_cloud->blockList();
    if (!self || !list)
        co_return;
    checkedAt = Clock::instance().now();
    apply(*list);
}

QCoro::Task<bool> BlockList::setBlocked(QString account, QString name, bool on)
{
    if (!m_cloud)
        co_return false;
    QPointer<BlockList> self(this);
    const auto list = co_await m_cloud->block(account, on);
    if (!self || !list)
        co_return false;
    QList<Person> people = *list;
    for (Person &p : people)
        if (p.account == account && p.name.isEmpty())
            p.name = name;
    apply(people);
    co_return true;
}

void BlockList::apply(const QList<Person> &people)
{
    m_people = people;
    QVariantList stored;
    for (const Person &p : people)
        stored.append(QVariantMap{{QStringLiteral("account"), p.account}, {QStringLiteral("name"), p.name}});
    m_settings->setValue(storeKey, stored);
    Q_EMIT peopleChanged();
}

void BlockList::refreshFromView(bool force)
{
    [](QPointer<BlockList> self, bool f) -> QCoro::Task<> {
        if (self)
            co_await self->refresh(f);
    }(this, force);
}

void BlockList::unblock(const QString &account, const QString &name)
{
    [](QPointer<BlockList> self, QString a, QString n) -> QCoro::Task<> {
        if (!self)
            co_return;
        const bool ok = co_await self->setBlocked(a, n, false);
        if (self)
            Q_EMIT self->unblockFinished(a, ok);
    }(this, account, name);
}

BlockDialogModel::BlockDialogModel(QObject *parent)
    : QObject(parent)
{
}

void BlockDialogModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT navChanged();
}

BlockList *BlockDialogModel::list() const
{
    return m_list ? m_list.data() : BlockList::shared();
}

QString BlockDialogModel::titleFor(const QString &name)
{
    return uiText("Заблокировать «%1»?").arg(name);
}

QString BlockDialogModel::title() const
{
    return titleFor(m_name);
}

QString BlockDialogModel::message()
{
    return uiText("Человек не сможет писать вам, звонить и звать вас в переписку, а ваша переписка с ним скроется. "
                  "Снять блокировку — Настройки → Конфиденциальность.");
}

void BlockDialogModel::ask(const QString &account, const QString &name)
{
    m_account = account;
    m_name = name;
    m_open = true;
    Q_EMIT askChanged();
}

void BlockDialogModel::cancel()
{
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT askChanged();
}

void BlockDialogModel::confirm()
{
    if (!m_open)
        return;
    const QString account = m_account, name = m_name;
    cancel();
    [](QPointer<BlockDialogModel> self, QString a, QString n) -> QCoro::Task<> {
        if (self)
            co_await self->block(a, n);
    }(this, account, name);
}

QCoro::Task<bool> BlockDialogModel::block(QString account, QString name)
{
    QPointer<BlockDialogModel> self(this);
    QPointer<BlockList> blockList(list());
    const bool ok = co_await blockList->setBlocked(account, name, true);
    if (!self)
        co_return ok;
    if (m_nav) {
        if (ok) {
            m_nav->showNotice(QStringLiteral("hand.raised.fill"), uiText("Заблокирован"));
        } else {
            const QString error = blockList && blockList->cloud() ? blockList->cloud()->lastErrorText() : QString();
            m_nav->showNotice(QStringLiteral("exclamationmark.triangle"),
                              error.isEmpty() ? uiText("Нет связи с облаком") : error);
        }
    }
    Q_EMIT done(ok);
    co_return ok;
}

Navigation *BlockDialogModel::nav() const
{
    return m_nav;
}

void BlockDialogModel::setList(BlockList *list)
{
    m_list = list;
}

} // namespace dunmar

#include "chat/NewChatGroupModel.h"

#include "cloud/DunmarCloud.h"
#include "kit/Haptics.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "messenger/ChatRoomMap.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace dunmar {

NewChatGroupModel::NewChatGroupModel(QObject *parent)
    : QObject(parent)
{
}

DunmarCloud *NewChatGroupModel::cloud() const
{
    return m_cloud;
}

Navigation *NewChatGroupModel::nav() const
{
    return m_nav;
}

void NewChatGroupModel::setCloud(DunmarCloud *cloud)
{
    if (m_cloud == cloud)
        return;
    m_cloud = cloud;
    Q_EMIT changed();
}

void NewChatGroupModel::setNav(Navigation *nav)
{
    if (m_nav == nav)
        return;
    m_nav = nav;
    Q_EMIT changed();
}

QVariantMap NewChatGroupModel::namesMap() const
{
    QVariantMap map;
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

void NewChatGroupModel::setNamesMap(const QVariantMap &names)
{
    QMap<QString, QString> map;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        map.insert(it.key(), it.value().toString());
    setNames(map);
}

void NewChatGroupModel::setNames(const QMap<QString, QString> &names)
{
    if (m_names == names)
        return;
    m_names = names;
    Q_EMIT changed();
}

void NewChatGroupModel::setMe(const QString &me)
{
    if (m_me == me)
        return;
    m_me = me;
    Q_EMIT changed();
}

void NewChatGroupModel::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT changed();
}

QList<NewChatGroupModel::Candidate> NewChatGroupModel::candidates() const
{
    QList<Candidate> out;
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it)
        if (it.key() != m_me)
            out.append({it.key(), it.value()});
    std::stable_sort(out.begin(), out.end(), [](const Candidate &a, const Candidate &b) { return a.name < b.name; });
    return out;
}

QVariantList NewChatGroupModel::candidateRows() const
{
    QVariantList rows;
    for (const Candidate &c : candidates())
        rows.append(QVariantMap{{QStringLiteral("account"), c.account},
                                {QStringLiteral("name"), c.name},
                                {QStringLiteral("letter"), avatarLetter(c.name)},
                                {QStringLiteral("picked"), m_picked.contains(c.account)}});
    return rows;
}

QString NewChatGroupModel::trimmedTitle(const QString &title)
{
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0, end = title.size();
    while (start < end && blank(title[start]))
        ++start;
    while (end > start && blank(title[end - 1]))
        --end;
    return title.mid(start, end - start);
}

QString NewChatGroupModel::avatarLetter(const QString &name)
{
    if (name.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}

QString NewChatGroupModel::caption() const
{
    return uiText("Участники · %1").arg(m_picked.size());
}

QString NewChatGroupModel::createLabel() const
{
    return m_saving ? uiText("Создаю…") : uiText("Создать группу");
}

void NewChatGroupModel::toggle(const QString &account)
{
    if (!m_picked.remove(account))
        m_picked.insert(account);
    Haptics::shared()->selection();
    Q_EMIT changed();
}

void NewChatGroupModel::create()
{
    if (!canCreate())
        return;
    m_saving = true;
    Q_EMIT changed();
    [](QPointer<NewChatGroupModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->createNow();
    }(this);
}

QCoro::Task<> NewChatGroupModel::createNow()
{
    QPointer<NewChatGroupModel> self(this);
    QPointer<DunmarCloud> cloud(m_cloud);
    const QString title = trimmedTitle(m_title);
    const QStringList members(m_picked.cbegin(), m_picked.cend());
    std::optional<cloud::ChatRoom> room;
    if (cloud)
        room = co_await cloud->chatGroupCreate(title, members);
    if (!self)
        co_return;
    if (!room) {
        const QString error = cloud ? cloud->lastErrorText() : QString();
        if (m_nav)
            m_nav->showNotice(QStringLiteral("exclamationmark.triangle"),
                              error.isEmpty() ? uiText("Группа не создалась") : error);
    } else {
        Q_EMIT createdRoom(*room);
        Q_EMIT created(chatRoomToMap(*room));
    }
    if (!self)
        co_return;
    m_saving = false;
    Q_EMIT changed();
}

} // namespace dunmar

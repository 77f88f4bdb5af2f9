#include "settings/SupportInboxModel.h"

#include "chat/ChatListRules.h"
#include "kit/Formatters.h"
#include "kit/UiText.h"

namespace dunmar {

SupportInboxModel::SupportInboxModel(QObject *parent) : QObject(parent) {}

void SupportInboxModel::setCloud(DunmarCloud *cloud)
{
    if (cloud == m_cloud)
        return;
    disconnect(m_watch);
    m_cloud = cloud;
    // The empty card's text follows the feature flags.
    if (cloud)
        m_watch = connect(cloud, &DunmarCloud::accountStateChanged, this, &SupportInboxModel::changed);
    Q_EMIT changed();
}

void SupportInboxModel::setNavigation(Navigation *nav)
{
    if (nav == m_nav.navigation())
        return;
    m_nav.setNavigation(nav);
    Q_EMIT changed();
}

void SupportInboxModel::setOnlyWaiting(bool on)
{
    if (on == m_onlyWaiting)
        return;
    m_onlyWaiting = on;
    Q_EMIT changed();
}

int SupportInboxModel::waitingCount(const QList<Thread> &threads)
{
    return int(std::count_if(threads.begin(), threads.end(), [](const Thread &t) { return t.waiting; }));
}

QString SupportInboxModel::avatarLetter(const QString &name)
{
    if (name.isEmpty())
        return {};
    const int length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

namespace {

// Every row but the last is parted from the next.
QVariantList parted(QVariantList rows)
{
    if (!rows.isEmpty()) {
        QVariantMap last = rows.constLast().toMap();
        last.insert(QStringLiteral("separator"), false);
        rows.last() = last;
    }
    return rows;
}

} // namespace

void SupportInboxModel::setThreads(const QList<Thread> &threads)
{
    m_threads = threads;
    m_waiting = waitingCount(threads);
    // The rows are made once a load, for either filter.
    QVariantList all;
    QVariantList waiting;
    all.reserve(threads.size());
    waiting.reserve(m_waiting);
    for (const Thread &t : threads) {
        all << QVariantMap{{"account", t.account},
                           {"name", t.name},
                           {"avatar", avatarLetter(t.name)},
                           {"time", shortChatTime(t.at)},
                           {"last", t.last},
                           {"device", t.device},
                           {"waiting", t.waiting},
                           {"separator", true}};
        if (t.waiting)
            waiting << all.constLast();
    }
    m_allRows.setRows(parted(std::move(all)));
    m_waitingRows.setRows(parted(std::move(waiting)));
    Q_EMIT changed();
}

QVariantList SupportInboxModel::rows() const
{
    return (m_onlyWaiting ? m_waitingRows : m_allRows).rows();
}

QString SupportInboxModel::subtitle() const
{
    return QString::number(m_waiting) + u' ' + pluralForm(m_waiting, "ждёт ответа", "ждут ответа", "ждут ответа")
           + uiText(" · всего ") + QString::number(m_threads.size());
}

QString SupportInboxModel::emptyTitle() const
{
    return m_onlyWaiting ? uiText("Все отвечены") : uiText("Обращений пока нет");
}

QString SupportInboxModel::emptyText() const
{
    if (m_cloud && m_cloud->featureOff(QStringLiteral("push")))
        return uiText("Когда человек напишет в «Поддержку», обращение появится здесь. Пуши на сервере пока не "
                      "подключены — заглядывайте сюда сами.");
    return uiText("Когда человек напишет в «Поддержку», обращение появится здесь и придёт пушем.");
}

QVariantMap SupportInboxModel::openThread() const
{
    if (!m_open)
        return {};
    return {{"account", m_open->account}, {"name", m_open->name}, {"device", m_open->device}};
}

QString SupportInboxModel::title() const { return uiText("Ответы пользователям"); }
QString SupportInboxModel::allTitle() const { return uiText("Все"); }
QString SupportInboxModel::waitingTitle() const { return uiText("Ждут ответа"); }

void SupportInboxModel::load()
{
    QCoro::connect(loadNow(), this, [] {});
}

QCoro::Task<> SupportInboxModel::loadNow()
{
    QPointer<SupportInboxModel> self(this);
    std::optional<QList<Thread>> list;
    if (m_cloud)
        list = co_await m_cloud->supportInbox();
    if (!self)
        co_return;
    if (list)
        setThreads(*list);
    if (Navigation *nav = m_nav.navigation())
        nav->setSupportWaiting(waitingCount(m_threads));
    m_loading = false;
    Q_EMIT changed();
}

void SupportInboxModel::open(const QString &account)
{
    for (const Thread &t : std::as_const(m_threads))
        if (t.account == account) {
            m_open = t;
            Q_EMIT openChanged();
            return;
        }
}

void SupportInboxModel::closeThread()
{
    if (!m_open)
        return;
    m_open.reset();
    Q_EMIT openChanged();
    load();
}

} // namespace dunmar

#include "desktop/SidebarModel.h"

#include "kit/UiText.h"
#include "kit/UnseenMissedCalls.h"
#include "kit/ViewRegistry.h"
#include "mascot/MascotLook.h"
#include "platform/SettingsSuite.h"

namespace dunmar {

namespace {
bool offered(const QString &view)
{
    return ViewRegistry::shared()->has(view);
}
} // namespace

SidebarModel::SidebarModel(QObject *parent) : QObject(parent)
{
    connect(ViewRegistry::shared(), &ViewRegistry::changed, this, &SidebarModel::refresh);
    connect(UnseenMissedCalls::shared(), &UnseenMissedCalls::countChanged, this, &SidebarModel::changed);
    connect(SettingsSuite::standard(), &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String("mascotStyle"))
            Q_EMIT changed();
    });
}

void SidebarModel::setNavigation(Navigation *nav)
{
    if (nav == m_nav.navigation())
        return;
    for (const auto &c : std::as_const(m_watch))
        disconnect(c);
    m_nav.setNavigation(nav);
    m_watch = m_nav.watch(this, &SidebarModel::refresh);
    Q_EMIT navigationChanged();
    refresh();
}

QList<SidebarEntry> SidebarModel::shown() const
{
    return SidebarRules::entries(m_nav.state(), UnseenMissedCalls::shared()->count(), offered);
}

void SidebarModel::openOfferedPage()
{
    m_checkPending = false;
    const QList<SidebarEntry> entries = shown();
    const QString fallback = SidebarRules::fallbackEntry(m_nav.state(), entries, offered);
    for (const SidebarEntry &e : entries)
        if (e.key == fallback)
            SidebarRules::select(e, m_nav);
}

void SidebarModel::refresh()
{
    // A page no area offers is never left on screen: the first offered entry
    // opens instead, once a change made of several steps has settled.
    if (m_nav.navigation() && !m_checkPending) {
        m_checkPending = true;
        QMetaObject::invokeMethod(this, &SidebarModel::openOfferedPage, Qt::QueuedConnection);
    }
    QList<QStringList> keys{{}, {}, {}};
    for (const SidebarEntry &e : shown())
        keys[e.group] << e.key;
    if (keys != m_keys) {
        m_keys = keys;
        Q_EMIT keysChanged();
    }
    Q_EMIT changed();
}

QVariantMap SidebarModel::entryMap() const
{
    QVariantMap out;
    for (const QVariant &e : entries())
        out.insert(e.toMap().value("key").toString(), e);
    return out;
}

QVariantList SidebarModel::entries() const
{
    const NavState state = m_nav.state();
    QVariantList out;
    for (const SidebarEntry &e : shown()) {
        out << QVariantMap{
            {"key", e.key},
            {"title", e.title},
            {"symbol", e.symbol},
            {"group", e.group},
            {"highlighted", SidebarRules::highlighted(e, state)},
            {"badge", SidebarRules::badgeText(e.badge)},
            {"badgeRole", e.badgeRole},
        };
    }
    return out;
}

bool SidebarModel::voiceShown() const
{
    return ViewRegistry::shared()->has(QStringLiteral("sheet.") + SidebarRules::voiceSheet(recording()));
}

bool SidebarModel::mascotShown() const { return mascot::isShown(); }

QString SidebarModel::productName() const
{
    return uiText("Дунмар");
}

void SidebarModel::choose(const QString &key)
{
    for (const SidebarEntry &e : shown())
        if (e.key == key)
            SidebarRules::select(e, m_nav);
}

void SidebarModel::setRecording(bool on)
{
    if (m_recording == on)
        return;
    m_recording = on;
    Q_EMIT changed();
}

void SidebarModel::startVoice()
{
    m_nav.openSheet(SidebarRules::voiceSheet(recording()));
}

} // namespace dunmar

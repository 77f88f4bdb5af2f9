#include "desktop/NavigationPort.h"

#include <QMetaEnum>

namespace dunmar {

namespace {

template<typename E>
QString rawOf(E value)
{
    QString s = QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(int(value)));
    if (!s.isEmpty())
        s[0] = s[0].toLower();
    return s;
}

template<typename E>
std::optional<E> valueOf(const QString &raw)
{
    if (raw.isEmpty())
        return std::nullopt;
    QByteArray key = raw.toLatin1();
    key[0] = char(QChar::toUpper(uchar(key[0])));
    bool ok = false;
    const int v = QMetaEnum::fromType<E>().keyToValue(key.constData(), &ok);
    if (!ok || rawOf(E(v)) != raw)
        return std::nullopt;
    return E(v);
}

} // namespace

QString NavigationOf::raw(AppScreen::Kind kind) { return rawOf(kind); }
QString NavigationOf::raw(AppDesk::Kind kind) { return rawOf(kind); }
std::optional<AppScreen::Kind> NavigationOf::screenFrom(const QString &raw) { return valueOf<AppScreen::Kind>(raw); }
std::optional<AppDesk::Kind> NavigationOf::deskFrom(const QString &raw) { return valueOf<AppDesk::Kind>(raw); }
std::optional<AppSheet::Kind> NavigationOf::sheetFrom(const QString &raw) { return valueOf<AppSheet::Kind>(raw); }

NavState NavigationOf::state() const
{
    NavState s;
    if (!m_nav)
        return s;
    s.screen = raw(m_nav->screen().kind);
    s.desk = raw(m_nav->desk().kind);
    s.tab = AppTab::raw(m_nav->tab());
    s.showProjects = m_nav->showProjects();
    s.chatUnread = m_nav->chatUnread();
    return s;
}

void NavigationOf::setScreen(const QString &screen)
{
    const auto kind = screenFrom(screen);
    if (m_nav && kind && *kind != AppScreen::Kind::Plan) // a plan needs its meeting
        m_nav->setScreen(AppScreen::of(*kind));
}

void NavigationOf::setDesk(const QString &desk)
{
    const auto kind = deskFrom(desk);
    if (m_nav && kind && *kind != AppDesk::Kind::Project) // a board needs its id
        m_nav->setDesk(AppDesk::of(*kind));
}

void NavigationOf::setTab(const QString &tab)
{
    if (const auto value = AppTab::fromRaw(tab); m_nav && value)
        m_nav->setTab(*value);
}

void NavigationOf::setShowProjects(bool on)
{
    if (m_nav)
        m_nav->setShowProjects(on);
}

void NavigationOf::openSheet(const QString &sheet)
{
    const auto kind = sheetFrom(sheet);
    if (m_nav && kind && *kind != AppSheet::Kind::Reminder) // a reminder's sheet needs its id
        m_nav->openSheet(*kind);
}

bool NavigationOf::invokeIfPresent(QObject *object, const char *method)
{
    if (!object)
        return false;
    const QByteArray signature = QByteArray(method) + "()";
    if (object->metaObject()->indexOfMethod(signature.constData()) < 0)
        return false;
    return QMetaObject::invokeMethod(object, method);
}

} // namespace dunmar

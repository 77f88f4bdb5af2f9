#include "settings/PreferenceWatch.h"

#include <QMetaProperty>

namespace dunmar {

PreferenceWatch::PreferenceWatch(QStringList names, std::function<void()> changed, QObject *parent)
    : QObject(parent), m_names(std::move(names)), m_changed(std::move(changed))
{
}

void PreferenceWatch::setObject(QObject *object)
{
    for (const auto &c : std::as_const(m_watch))
        disconnect(c);
    m_watch.clear();
    m_object = object;
    if (!object)
        return;
    const QMetaObject *meta = object->metaObject();
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("notify()"));
    for (const QString &name : std::as_const(m_names)) {
        const int index = meta->indexOfProperty(name.toLatin1().constData());
        if (index >= 0 && meta->property(index).hasNotifySignal())
            m_watch << connect(object, meta->property(index).notifySignal(), this, slot);
    }
}

void PreferenceWatch::notify()
{
    if (m_changed)
        m_changed();
}

QVariant PreferenceWatch::read(const char *name) const
{
    return m_object ? m_object->property(name) : QVariant();
}

bool PreferenceWatch::write(const char *name, const QVariant &value) const
{
    if (!m_object || m_object->metaObject()->indexOfProperty(name) < 0)
        return false;
    return m_object->setProperty(name, value);
}

} // namespace dunmar

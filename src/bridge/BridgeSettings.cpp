#include "BridgeSettings.h"

#include <QMetaObject>

namespace dunmar::bridge {

QVariant BridgeSettings::value(const QString &key) const
{
    if (!m_suite)
        return m_memory.value(key);
    QVariant out;
    if (!QMetaObject::invokeMethod(m_suite.data(), "value", Q_RETURN_ARG(QVariant, out), Q_ARG(QString, key)))
        return m_memory.value(key);
    return out;
}

void BridgeSettings::setValue(const QString &key, const QVariant &value)
{
    if (!m_suite || !QMetaObject::invokeMethod(m_suite.data(), "setValue", Q_ARG(QString, key), Q_ARG(QVariant, value)))
        m_memory.insert(key, value);
}

} // namespace dunmar::bridge

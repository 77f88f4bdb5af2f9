#include "platform/SettingValue.h"

#include "platform/SettingsSuite.h"

namespace dunmar {

SettingValue::SettingValue(QObject *parent) : QObject(parent)
{
    attach();
}

SettingsSuite *SettingValue::store() const
{
    return m_suite == QLatin1String("group") ? SettingsSuite::group() : SettingsSuite::standard();
}

void SettingValue::attach()
{
    QObject::disconnect(m_connection);
    m_store = store();
    m_connection = connect(m_store, &SettingsSuite::valueChanged, this, [this](const QString &changed) {
        if (changed == m_key)
            Q_EMIT valueChanged();
    });
}

void SettingValue::setSuite(const QString &suite)
{
    if (suite == m_suite)
        return;
    m_suite = suite;
    attach();
    Q_EMIT suiteChanged();
    Q_EMIT valueChanged();
}

void SettingValue::setKey(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    Q_EMIT keyChanged();
    Q_EMIT valueChanged();
}

void SettingValue::setDefaultValue(const QVariant &v)
{
    if (v == m_default)
        return;
    m_default = v;
    Q_EMIT defaultValueChanged();
    if (m_store && !m_store->contains(m_key))
        Q_EMIT valueChanged();
}

QVariant SettingValue::value() const
{
    if (!m_store || !m_store->contains(m_key))
        return m_default;
    return m_store->value(m_key);
}

void SettingValue::setValue(const QVariant &v)
{
    if (m_store && !m_key.isEmpty())
        m_store->setValue(m_key, v);
}

} // namespace dunmar

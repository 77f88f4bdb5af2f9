#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

namespace dunmar::bridge {

// The program's settings suite as the plug-in reaches it: by the method
// names value(key) and setValue(key, value) only. Without a suite the values
// live in memory for this run.
class BridgeSettings
{
public:
    void setSuite(QObject *suite) { m_suite = suite; }
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);

private:
    QPointer<QObject> m_suite;
    QHash<QString, QVariant> m_memory;
};

} // namespace dunmar::bridge

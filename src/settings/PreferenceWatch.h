#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace dunmar {

// The user's preferences object as the settings pages see it: named
// properties read and written through the meta-object, and one callback
// whenever any of the watched ones changes. Another object, or none, can be
// given at any time.
class PreferenceWatch : public QObject
{
    Q_OBJECT
public:
    PreferenceWatch(QStringList names, std::function<void()> changed, QObject *parent);

    QObject *object() const { return m_object; }
    void setObject(QObject *object);

    QVariant read(const char *name) const;
    // Writes only a property the object has; false when there is none.
    bool write(const char *name, const QVariant &value) const;

private Q_SLOTS:
    void notify();

private:
    QStringList m_names;
    std::function<void()> m_changed;
    QPointer<QObject> m_object;
    QList<QMetaObject::Connection> m_watch;
};

} // namespace dunmar

#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class SettingsSuite;

// One key of a settings suite for QML: `value` changes only when that key does.
//   SettingValue { key: "mascotStyle"; defaultValue: "capsule" }
class SettingValue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString suite READ suite WRITE setSuite NOTIFY suiteChanged)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QVariant defaultValue READ defaultValue WRITE setDefaultValue NOTIFY defaultValueChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit SettingValue(QObject *parent = nullptr);

    QString suite() const { return m_suite; }
    void setSuite(const QString &suite);
    QString key() const { return m_key; }
    void setKey(const QString &key);
    QVariant defaultValue() const { return m_default; }
    void setDefaultValue(const QVariant &v);
    QVariant value() const;
    void setValue(const QVariant &v);

Q_SIGNALS:
    void suiteChanged();
    void keyChanged();
    void defaultValueChanged();
    void valueChanged();

private:
    void attach();
    SettingsSuite *store() const;

    QString m_suite = QStringLiteral("standard");
    QString m_key;
    QVariant m_default;
    QPointer<SettingsSuite> m_store;
    QMetaObject::Connection m_connection;
};

} // namespace dunmar

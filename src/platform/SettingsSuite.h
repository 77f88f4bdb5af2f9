#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace dunmar {

class JsonFileWriter;

// A typed key-value store kept in one JSON file. Values keep their type across
// a restart: bool, integer, real number, text, list, map and data (bytes).
// Every change is written at once, atomically, off the main thread
// (JsonFileWriter); values that do not decode are logged and left out.
class SettingsSuite : public QObject
{
    Q_OBJECT
public:
    SettingsSuite(QString name, QString filePath, QObject *parent = nullptr);
    ~SettingsSuite() override;

    // The program's own suite and the shared group suite ("group.ru.talvek.dunmar").
    static SettingsSuite *standard();
    static SettingsSuite *group();
    // Forgets the shared suites so that the next use reads them again (tests).
    static void resetShared();

    QString name() const { return m_name; }
    QString filePath() const { return m_path; }

    Q_INVOKABLE bool contains(const QString &key) const { return m_values.contains(key); }
    Q_INVOKABLE QVariant value(const QString &key) const { return m_values.value(key); }
    Q_INVOKABLE void setValue(const QString &key, const QVariant &value);
    Q_INVOKABLE void remove(const QString &key);
    // Removes keys that belong together in one write: no file holds some of them.
    void removeKeys(const QStringList &keys);
    QStringList keys() const { return m_values.keys(); }
    // Returns when the file holds the last change (false when its write failed).
    bool flush();
    // Whether its file could not be written: true from a failed write until
    // one lands (the writer keeps the change and retries on the clock).
    bool saveFailing() const;

    // Typed reads: empty when the key is absent or holds another type.
    std::optional<bool> boolValue(const QString &key) const;
    std::optional<qint64> intValue(const QString &key) const;     // integers only
    std::optional<double> numberValue(const QString &key) const;  // integers and reals
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QStringList> stringListValue(const QString &key) const; // lists of texts only
    std::optional<QVariantList> listValue(const QString &key) const;
    std::optional<QVariantMap> mapValue(const QString &key) const;
    std::optional<QByteArray> dataValue(const QString &key) const;

    // The tagged JSON form of one value, and back (exposed for tests).
    static QJsonValue encode(const QVariant &value);
    static QVariant decode(const QJsonValue &value);

Q_SIGNALS:
    void valueChanged(const QString &key);
    void saveFailingChanged();

private:
    void load();
    void save();

    QString m_name;
    QString m_path;
    QVariantMap m_values;
    std::unique_ptr<JsonFileWriter> m_file;
};

} // namespace dunmar

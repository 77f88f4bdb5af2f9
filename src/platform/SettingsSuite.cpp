#include "platform/SettingsSuite.h"

#include "platform/JsonFile.h"
#include "platform/JsonFileWriter.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace dunmar {

namespace {

std::unique_ptr<SettingsSuite> &standardSlot()
{
    static std::unique_ptr<SettingsSuite> s;
    return s;
}

std::unique_ptr<SettingsSuite> &groupSlot()
{
    static std::unique_ptr<SettingsSuite> s;
    return s;
}

bool isInteger(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

} // namespace

SettingsSuite::SettingsSuite(QString name, QString filePath, QObject *parent)
    : QObject(parent), m_name(std::move(name)), m_path(std::move(filePath))
{
    load();
    m_file = std::make_unique<JsonFileWriter>(m_path);
    connect(m_file.get(), &JsonFileWriter::failingChanged, this, &SettingsSuite::saveFailingChanged);
}

SettingsSuite::~SettingsSuite() = default;

SettingsSuite *SettingsSuite::standard()
{
    auto &slot = standardSlot();
    if (!slot)
        slot = std::make_unique<SettingsSuite>(QStringLiteral("ru.talvek.dunmar"),
                                               QDir(Paths::preferencesDir()).filePath(QStringLiteral("ru.talvek.dunmar.json")));
    return slot.get();
}

SettingsSuite *SettingsSuite::group()
{
    auto &slot = groupSlot();
    if (!slot)
        slot = std::make_unique<SettingsSuite>(QStringLiteral("group.ru.talvek.dunmar"),
                                               QDir(Paths::groupDir()).filePath(QStringLiteral("group.ru.talvek.dunmar.json")));
    return slot.get();
}

void SettingsSuite::resetShared()
{
    standardSlot().reset();
    groupSlot().reset();
}

void SettingsSuite::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        remove(key);
        return;
    }
    if (m_values.contains(key) && m_values.value(key) == value && m_values.value(key).typeId() == value.typeId())
        return;
    m_values.insert(key, value);
    save();
    Q_EMIT valueChanged(key);
}

void SettingsSuite::remove(const QString &key)
{
    removeKeys({key});
}

void SettingsSuite::removeKeys(const QStringList &keys)
{
    QStringList removed;
    for (const QString &key : keys) {
        if (m_values.remove(key) > 0)
            removed.append(key);
    }
    if (removed.isEmpty())
        return;
    save();
    for (const QString &key : std::as_const(removed))
        Q_EMIT valueChanged(key);
}

std::optional<bool> SettingsSuite::boolValue(const QString &key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

std::optional<qint64> SettingsSuite::intValue(const QString &key) const
{
    const QVariant v = m_values.value(key);
    if (!isInteger(v))
        return std::nullopt;
    return v.toLongLong();
}

std::optional<double> SettingsSuite::numberValue(const QString &key) const
{
    const QVariant v = m_values.value(key);
    if (!isInteger(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float)
        return std::nullopt;
    return v.toDouble();
}

std::optional<QString> SettingsSuite::stringValue(const QString &key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<QStringList> SettingsSuite::stringListValue(const QString &key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    if (v.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList out;
    for (const QVariant &item : v.toList()) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        out << item.toString();
    }
    return out;
}

std::optional<QVariantList> SettingsSuite::listValue(const QString &key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() != QMetaType::QVariantList && v.typeId() != QMetaType::QStringList)
        return std::nullopt;
    return v.toList();
}

std::optional<QVariantMap> SettingsSuite::mapValue(const QString &key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v.toMap();
}

std::optional<QByteArray> SettingsSuite::dataValue(const QString &key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

QJsonValue SettingsSuite::encode(const QVariant &value)
{
    QJsonObject o;
    if (value.typeId() == QMetaType::Bool) {
        o.insert(QLatin1String("bool"), value.toBool());
    } else if (isInteger(value)) {
        // Integers travel as text so that 64-bit values survive exactly.
        o.insert(QLatin1String("int"), QString::number(value.toLongLong()));
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        o.insert(QLatin1String("real"), value.toDouble());
    } else if (value.typeId() == QMetaType::QString) {
        o.insert(QLatin1String("text"), value.toString());
    } else if (value.typeId() == QMetaType::QByteArray) {
        o.insert(QLatin1String("data"), QString::fromLatin1(value.toByteArray().toBase64()));
    } else if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        QJsonArray a;
        for (const QVariant &item : value.toList())
            a.append(encode(item));
        o.insert(QLatin1String("list"), a);
    } else if (value.typeId() == QMetaType::QVariantMap) {
        QJsonObject m;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            m.insert(it.key(), encode(it.value()));
        o.insert(QLatin1String("map"), m);
    } else {
        o.insert(QLatin1String("text"), value.toString());
    }
    return o;
}

QVariant SettingsSuite::decode(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    if (o.size() != 1)
        return {};
    const QString tag = o.begin().key();
    const QJsonValue v = o.begin().value();
    if (tag == QLatin1String("bool") && v.isBool())
        return v.toBool();
    if (tag == QLatin1String("int") && v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    if (tag == QLatin1String("real") && v.isDouble())
        return v.toDouble();
    if (tag == QLatin1String("text") && v.isString())
        return v.toString();
    if (tag == QLatin1String("data") && v.isString())
        return QByteArray::fromBase64(v.toString().toLatin1());
    if (tag == QLatin1String("list") && v.isArray()) {
        QVariantList list;
        for (const QJsonValue &item : v.toArray()) {
            const QVariant d = decode(item);
            if (d.isValid())
                list << d;
        }
        return list;
    }
    if (tag == QLatin1String("map") && v.isObject()) {
        QVariantMap map;
        const QJsonObject m = v.toObject();
        for (auto it = m.begin(); it != m.end(); ++it) {
            const QVariant d = decode(it.value());
            if (d.isValid())
                map.insert(it.key(), d);
        }
        return map;
    }
    return {};
}

void SettingsSuite::load()
{
    const JsonFile::Read read = JsonFile::read(m_path);
    if (read.status != JsonFile::Status::Loaded)
        return;
    if (!read.document.isObject()) {
        JsonFile::setAside(m_path, QStringLiteral("не объект"));
        return;
    }
    const QJsonObject root = read.document.object();
    QStringList bad;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QVariant v = decode(it.value());
        if (v.isValid())
            m_values.insert(it.key(), v);
        else
            bad << it.key();
    }
    // The other values are kept; the file as it was goes aside before a save drops these.
    for (const QString &key : bad)
        platform::log(QStringLiteral("настройки: %1, значение «%2» не читается").arg(m_name, key));
    if (!bad.isEmpty())
        JsonFile::copyAside(m_path, QStringLiteral("%1 значений не читаются").arg(bad.size()));
}

void SettingsSuite::save()
{
    // Encoded and written on the writer's thread from a copy of the values.
    m_file->save([values = m_values] {
        QJsonObject root;
        for (auto it = values.begin(); it != values.end(); ++it)
            root.insert(it.key(), encode(it.value()));
        return QJsonDocument(root).toJson(QJsonDocument::Compact);
    });
}

bool SettingsSuite::flush()
{
    return m_file->flush();
}

bool SettingsSuite::saveFailing() const
{
    return m_file->failing();
}

} // namespace dunmar

#include "kit/AppIcons.h"

#include "kit/UiText.h"
#include "platform/SettingsSuite.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlEngine>
#include <QVariantMap>

namespace dunmar {

namespace {
const QString key = QStringLiteral("alternateIconName");
}

const QList<AppIconEntry> &AppIcons::entries()
{
    static const QList<AppIconEntry> list{
        {std::nullopt, QT_TRANSLATE_NOOP("Dunmar", "Лаванда"), QStringLiteral("IconDefault")},
        {QStringLiteral("AppIcon-Mint"), QT_TRANSLATE_NOOP("Dunmar", "Мята"), QStringLiteral("IconMint")},
        {QStringLiteral("AppIcon-Sky"), QT_TRANSLATE_NOOP("Dunmar", "Небо"), QStringLiteral("IconSky")},
        {QStringLiteral("AppIcon-Amber"), QT_TRANSLATE_NOOP("Dunmar", "Янтарь"), QStringLiteral("IconAmber")},
        {QStringLiteral("AppIcon-Rose"), QT_TRANSLATE_NOOP("Dunmar", "Роза"), QStringLiteral("IconRose")},
        {QStringLiteral("AppIcon-Graphite"), QT_TRANSLATE_NOOP("Dunmar", "Графит"), QStringLiteral("IconGraphite")},
        {QStringLiteral("AppIcon-Light"), QT_TRANSLATE_NOOP("Dunmar", "Светлая"), QStringLiteral("IconLight")},
    };
    return list;
}

QString AppIcons::previewUrl(const QString &preview)
{
    return QStringLiteral("qrc:/icons/") + preview + QStringLiteral(".svg");
}

AppIcons::AppIcons(SettingsSuite *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

AppIcons *AppIcons::shared()
{
    static AppIcons *icons = new AppIcons(SettingsSuite::standard()); // lives for the process
    return icons;
}

AppIcons *AppIcons::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(shared(), QQmlEngine::CppOwnership);
    return shared();
}

std::optional<QString> AppIcons::current() const
{
    const auto name = m_settings->stringValue(key);
    if (!name)
        return std::nullopt;
    for (const AppIconEntry &e : entries())
        if (e.name == *name)
            return name;
    return std::nullopt; // a name we do not carry: the primary icon
}

bool AppIcons::setAlternateIconName(const std::optional<QString> &name)
{
    const AppIconEntry *entry = nullptr;
    for (const AppIconEntry &e : entries())
        if (e.name == name)
            entry = &e;
    if (!entry || !QFile::exists(QStringLiteral(":/icons/") + entry->preview + QStringLiteral(".svg")))
        return false;
    if (name)
        m_settings->setValue(key, *name);
    else
        m_settings->remove(key);
    apply();
    Q_EMIT currentChanged();
    return true;
}

bool AppIcons::choose(const QString &name)
{
    return setAlternateIconName(name.isEmpty() ? std::nullopt : std::optional<QString>(name));
}

void AppIcons::apply() const
{
    const auto name = current();
    for (const AppIconEntry &e : entries())
        if (e.name == name)
            QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/") + e.preview + QStringLiteral(".svg")));
}

QVariantList AppIcons::iconList() const
{
    QVariantList out;
    for (const AppIconEntry &e : entries())
        out << QVariantMap{{"name", e.name.value_or(QString())},
                           {"title", uiText(e.title)},
                           {"preview", previewUrl(e.preview)}};
    return out;
}

} // namespace dunmar

#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

class SettingsSuite;

// One icon the program can wear: the alternate name (none for the primary
// icon), its title and its preview image.
struct AppIconEntry {
    std::optional<QString> name;
    const char *title;
    QString preview;
};

// The window icon, chosen from the bundled icons and kept in the setting
// "alternateIconName" (absent for the primary icon).
class AppIcons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList icons READ iconList CONSTANT)
    Q_PROPERTY(QString current READ currentName NOTIFY currentChanged)
public:
    static const QList<AppIconEntry> &entries();
    static QString previewUrl(const QString &preview);

    explicit AppIcons(SettingsSuite *settings, QObject *parent = nullptr);
    static AppIcons *shared();
    static AppIcons *create(QQmlEngine *, QJSEngine *);

    // The alternate icon in use, none for the primary one.
    std::optional<QString> current() const;
    QString currentName() const { return current().value_or(QString()); }
    // Switches the icon; false (and nothing changes) for an unknown name.
    bool setAlternateIconName(const std::optional<QString> &name);
    Q_INVOKABLE bool choose(const QString &name); // "" for the primary icon
    // Puts the current icon on the application's windows.
    void apply() const;

    QVariantList iconList() const;

Q_SIGNALS:
    void currentChanged();

private:
    SettingsSuite *m_settings;
};

} // namespace dunmar

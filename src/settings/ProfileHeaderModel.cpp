#include "settings/ProfileHeaderModel.h"

#include "kit/UiText.h"
#include "mascot/MascotLook.h"
#include "platform/Graphemes.h"
#include "platform/SettingsSuite.h"

namespace dunmar {

ProfileHeaderModel::Look ProfileHeaderModel::lookFor(const QString &cloudName, const QString &localName,
                                                     bool signedIn)
{
    const QString shown = cloudName.isEmpty() ? localName : cloudName;
    Look look;
    look.name = shown.isEmpty() ? uiText("Профиль") : shown;
    // A whole character: a name may open with an emoji or a combined letter.
    look.initial = shown.isEmpty() ? QStringLiteral("?") : leftGraphemes(shown, 1).toUpper();
    // A name the back end keeps is saved, signed in or not.
    look.accountLine = signedIn           ? uiText("вход выполнен")
                       : !cloudName.isEmpty() ? uiText("имя сохранено")
                                              : uiText("войти, чтобы сохранить");
    return look;
}

ProfileHeaderModel::ProfileHeaderModel(QObject *parent) : QObject(parent)
{
    connect(SettingsSuite::standard(), &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String("mascotStyle"))
            Q_EMIT changed();
    });
}

void ProfileHeaderModel::setCloud(DunmarCloud *cloud)
{
    if (cloud == m_cloud)
        return;
    disconnect(m_watch);
    m_cloud = cloud;
    if (cloud)
        m_watch = connect(cloud, &DunmarCloud::accountStateChanged, this, &ProfileHeaderModel::changed);
    Q_EMIT changed();
}

void ProfileHeaderModel::setLocalName(const QString &name)
{
    if (name == m_localName)
        return;
    m_localName = name;
    Q_EMIT changed();
}

bool ProfileHeaderModel::mascotShown() const
{
    return mascot::isShown();
}

QString ProfileHeaderModel::title() const
{
    return uiText("Профиль");
}

QString ProfileHeaderModel::description() const
{
    const Look l = look();
    return l.name + QStringLiteral(" · ") + l.accountLine;
}

ProfileHeaderModel::Look ProfileHeaderModel::look() const
{
    return lookFor(m_cloud ? m_cloud->profileName() : QString(), m_localName, m_cloud && m_cloud->signedIn());
}

} // namespace dunmar

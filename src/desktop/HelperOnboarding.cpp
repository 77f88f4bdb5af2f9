#include "HelperOnboarding.h"

#include "desktop/HelperKeyChoices.h"
#include "desktop/DesktopHelper.h"
#include "kit/UiText.h"
#include "platform/SettingsSuite.h"

namespace dunmar {

HelperOnboarding::HelperOnboarding(QObject *parent) : HelperKeySettings(parent)
{
    appear();
}

HelperOnboarding::HelperOnboarding(DesktopHelper *helper, SettingsSuite *settings, QObject *parent)
    : HelperKeySettings(helper, settings, parent)
{
    appear();
}

void HelperOnboarding::appear()
{
    connect(this, &HelperKeySettings::keysChanged, this, &HelperOnboarding::changed);
    connect(this, &HelperOnboarding::summonedChanged, this, &HelperOnboarding::changed);
    if (settings())
        settings()->setValue(QStringLiteral("helperTutorialSeen"), false);
    // Only the helper's double tap counts; a click on its panel does not.
    if (helper())
        connect(helper(), &DesktopHelper::summoned, this, [this] {
            if (m_summoned)
                return;
            m_summoned = true;
            Q_EMIT summonedChanged();
        });
}

QString HelperOnboarding::header() const
{
    return m_summoned ? uiText("Получилось!") : uiText("Попробуйте");
}

QString HelperOnboarding::prompt() const
{
    if (m_summoned)
        return uiText("Помощник справа внизу — он покажет, как с ним обращаться. Делайте, что он просит.");
    return uiText("Дважды нажмите «%1» — сейчас, прямо здесь").arg(helperKeys::shownLabel(key()));
}

QString HelperOnboarding::cap() const
{
    return helperKeys::capText(key());
}

QString HelperOnboarding::trustLine() const
{
    return trusted() ? uiText("Клавиша работает во всех приложениях")
                     : uiText("Чтобы звать из любых приложений — назначьте сочетание клавиш на команду "
                              "dunmar --summon-helper");
}

QString HelperOnboarding::trustNote() const
{
    return trusted() ? QString() : uiText("Без него помощник откликается, только пока открыт Дунмар");
}

} // namespace dunmar

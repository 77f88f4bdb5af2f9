#include "mascot/DemoBannerModel.h"

#include "kit/Theme.h"
#include "mascot/MascotShowcaseModel.h"
#include "platform/SettingsSuite.h"

namespace dunmar {

DemoBannerModel::Pill DemoBannerModel::pill(const Inputs &in)
{
    Pill p;
    p.shown = !in.title.isEmpty() && !in.hidden;
    if (p.shown) {
        p.title = in.title;
        p.detail = in.detail;
    }
    return p;
}

DemoBannerModel::Colours DemoBannerModel::colours(bool strict)
{
    if (strict)
        return {QColor(232, 236, 243), QColor(185, 204, 244), QColor(24, 36, 65), QColor(92, 134, 216)};
    return {QColor(233, 233, 237), QColor(210, 206, 253), QColor(43, 39, 65), QColor(145, 132, 217)};
}

DemoBannerModel::DemoBannerModel(QObject *parent) : QObject(parent)
{
    connect(Theme::instance(), &Theme::lookChanged, this, &DemoBannerModel::paletteChanged);
    follow();
}

bool DemoBannerModel::strict()
{
    return plainLook();
}

MascotLife *DemoBannerModel::life() const
{
    return m_life ? m_life.data() : MascotLife::shared();
}

void DemoBannerModel::setLife(MascotLife *life)
{
    if (life == m_life)
        return;
    m_life = life;
    follow();
    Q_EMIT lifeChanged();
}

void DemoBannerModel::setSettings(SettingsSuite *settings)
{
    m_settings = settings;
    follow();
}

SettingsSuite *DemoBannerModel::settings() const
{
    return m_settings ? m_settings.data() : SettingsSuite::standard();
}

void DemoBannerModel::follow()
{
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_links << connect(life(), &MascotLife::demoChanged, this, &DemoBannerModel::update);
    m_links << connect(settings(), &SettingsSuite::valueChanged, this, [this](const QString &key) {
        if (key == MascotShowcaseModel::bannerHiddenKey)
            update();
    });
    update();
}

DemoBannerModel::Inputs DemoBannerModel::inputs() const
{
    return {life()->demoTitleText(), life()->demoTitleDetailText(),
            settings()->boolValue(MascotShowcaseModel::bannerHiddenKey).value_or(false)};
}

void DemoBannerModel::update()
{
    const Pill next = pill(inputs());
    if (next.shown == m_pill.shown && next.title == m_pill.title && next.detail == m_pill.detail)
        return;
    m_pill = next;
    Q_EMIT changed();
}

} // namespace dunmar

#include "mascot/StickerPickerModel.h"

#include "kit/Theme.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace dunmar {

StickerPickerModel::StickerPickerModel(QObject *parent) : QObject(parent) {}

void StickerPickerModel::setSticker(const QString &v)
{
    if (v == m_sticker)
        return;
    m_sticker = v;
    Q_EMIT changed();
}

void StickerPickerModel::setEmoji(const QString &v)
{
    if (v == m_emoji)
        return;
    m_emoji = v;
    Q_EMIT changed();
}

void StickerPickerModel::setExpanded(bool v)
{
    if (v == m_expanded)
        return;
    m_expanded = v;
    Q_EMIT changed();
}

bool StickerPickerModel::ownLookOn() const
{
    const auto badge = current();
    return badge && badge->pet;
}

PetConfig StickerPickerModel::samplePet()
{
    PetConfig c;
    c.form = PetConfig::Form::Round;
    c.glowHex = 0xF2B544;
    c.eyeHex.reset();
    c.glowLevel = 0.7;
    c.eyes = PetConfig::Eyes::Dots;
    c.accessory = PetConfig::Accessory::Orbit;
    c.emotion = PetConfig::Emotion::Calm;
    c.indicator = false;
    return c;
}

QList<StatusSticker> StickerPickerModel::visibleStickers() const
{
    const auto every = sticker::all();
    if (m_expanded)
        return QList<StatusSticker>(every.begin(), every.end());
    const int shown = bareEmoji() ? 2 : 3;
    QList<StatusSticker> out(every.begin(), every.begin() + shown);
    const auto badge = current();
    if (badge && !out.contains(badge->sticker)) {
        out.removeLast();
        out.append(badge->sticker);
    }
    return out;
}

QVariantList StickerPickerModel::cells() const
{
    QVariantList out;
    out.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("none")},
                           {QStringLiteral("label"), QCoreApplication::translate("Dunmar", "Без значка")},
                           {QStringLiteral("selected"), noneSelected()}});
    if (bareEmoji())
        out.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("emoji")},
                               {QStringLiteral("label"), QCoreApplication::translate("Dunmar", "Эмодзи")},
                               {QStringLiteral("emoji"), m_emoji},
                               {QStringLiteral("selected"), true}});
    const auto badge = current();
    const std::optional<PetConfig> pet = ownLookOn() ? badge->pet : std::nullopt;
    for (StatusSticker s : visibleStickers())
        out.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("sticker")},
                               {QStringLiteral("raw"), sticker::rawName(s)},
                               {QStringLiteral("label"), sticker::label(s)},
                               {QStringLiteral("preview"), StickerBadge{s, pet}.code()},
                               {QStringLiteral("selected"), badge && badge->sticker == s}});
    return out;
}

QString StickerPickerModel::ownLookPreview() const
{
    const auto badge = current();
    const StatusSticker s = badge ? badge->sticker : StatusSticker::Hello;
    return StickerBadge{s, StickerBadge::ownPet().value_or(samplePet())}.code();
}

QString StickerPickerModel::ownLookDetail() const
{
    if (StickerBadge::ownPet())
        return QCoreApplication::translate("Dunmar", "Значок нарисован вашим помощником");
    return QCoreApplication::translate("Dunmar", "Выберите помощника в настройках — значок будет с ним");
}

QString StickerPickerModel::toggleText() const
{
    if (m_expanded)
        return QCoreApplication::translate("Dunmar", "Свернуть");
    return QCoreApplication::translate("Dunmar", "Показать все (%1)").arg(sticker::count);
}

void StickerPickerModel::choose(const QString &raw)
{
    const auto s = sticker::fromRaw(raw);
    if (!s)
        return;
    std::optional<PetConfig> pet;
    if (ownLookOn()) {
        pet = StickerBadge::ownPet();
        if (!pet)
            pet = current()->pet;
    }
    const QString code = StickerBadge{*s, pet}.code();
    const QString emoji = sticker::emoji(*s);
    setSticker(code);
    setEmoji(emoji);
    Q_EMIT written(code, emoji);
}

void StickerPickerModel::clearBadge()
{
    setSticker({});
    setEmoji({});
    Q_EMIT written({}, {});
}

void StickerPickerModel::toggleOwnLook()
{
    const auto badge = current();
    if (ownLookOn()) {
        const QString code = StickerBadge{badge->sticker, std::nullopt}.code();
        setSticker(code);
        Q_EMIT written(code, m_emoji);
        return;
    }
    const auto own = StickerBadge::ownPet();
    if (!own) {
        Q_EMIT notice(QStringLiteral("sparkles"),
                      QCoreApplication::translate("Dunmar", "Выберите другого помощника в настройках помощника"));
        return;
    }
    const StatusSticker s = badge ? badge->sticker : StatusSticker::Hello;
    const QString code = StickerBadge{s, own}.code();
    const QString emoji = sticker::emoji(s);
    setSticker(code);
    setEmoji(emoji);
    Q_EMIT written(code, emoji);
}

void StickerPickerModel::toggleExpanded()
{
    setExpanded(!m_expanded);
    Q_EMIT expandedToggled(m_expanded);
}

QColor StickerPickerModel::cellFill() const { return colorFromHex(plainLook() ? 0x0B101B : 0x12131B); }
QColor StickerPickerModel::selectedFill() const { return colorFromHex(plainLook() ? 0x22325A : 0x423A6A); }
QColor StickerPickerModel::selectedBorder() const { return colorFromHex(plainLook() ? 0x5C86D8 : 0x9184D9); }
QColor StickerPickerModel::caption() const { return colorFromHex(plainLook() ? 0x8691A6 : 0x9397AB); }
QColor StickerPickerModel::selectedCaption() const { return colorFromHex(plainLook() ? 0xDDE7FB : 0xE7E5FE); }
QColor StickerPickerModel::rowTitle() const { return colorFromHex(plainLook() ? 0xE8ECF3 : 0xE9E9ED); }
QColor StickerPickerModel::markOff() const { return colorFromHex(plainLook() ? 0x4C5569 : 0x595D6C); }
QColor StickerPickerModel::toggleColour() const { return colorFromHex(plainLook() ? 0x88A8EC : 0xB5ABFC); }

} // namespace dunmar

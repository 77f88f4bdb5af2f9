#pragma once

#include "mascot/StatusSticker.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// What the sticker chooser of the profile card shows and writes. It keeps
// nothing of its own: the card's sticker code and emoji and the caller's
// expanded flag come in, every action answers with the texts to write.
class StickerPickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sticker READ sticker WRITE setSticker NOTIFY changed)
    Q_PROPERTY(QString emoji READ emoji WRITE setEmoji NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY changed)
    // The grid: maps of kind ("none", "emoji", "sticker"), raw, label,
    // preview (the code the cell draws), selected.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    Q_PROPERTY(bool noneSelected READ noneSelected NOTIFY changed)
    Q_PROPERTY(bool ownLookOn READ ownLookOn NOTIFY changed)
    Q_PROPERTY(QString ownLookPreview READ ownLookPreview NOTIFY changed)
    Q_PROPERTY(QString ownLookDetail READ ownLookDetail NOTIFY changed)
    Q_PROPERTY(QString toggleText READ toggleText NOTIFY changed)
    Q_PROPERTY(bool toggleShown READ toggleShown CONSTANT)
    Q_PROPERTY(QColor cellFill READ cellFill CONSTANT)
    Q_PROPERTY(QColor selectedFill READ selectedFill CONSTANT)
    Q_PROPERTY(QColor selectedBorder READ selectedBorder CONSTANT)
    Q_PROPERTY(QColor caption READ caption CONSTANT)
    Q_PROPERTY(QColor selectedCaption READ selectedCaption CONSTANT)
    Q_PROPERTY(QColor rowTitle READ rowTitle CONSTANT)
    Q_PROPERTY(QColor markOff READ markOff CONSTANT)
    Q_PROPERTY(QColor toggleColour READ toggleColour CONSTANT)
public:
    explicit StickerPickerModel(QObject *parent = nullptr);

    QString sticker() const { return m_sticker; }
    void setSticker(const QString &v);
    QString emoji() const { return m_emoji; }
    void setEmoji(const QString &v);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool v);

    std::optional<StickerBadge> current() const { return StickerBadge::fromCode(m_sticker); }
    bool bareEmoji() const { return !current() && !m_emoji.isEmpty(); }
    bool ownLookOn() const;
    bool noneSelected() const { return m_sticker.isEmpty() && m_emoji.isEmpty(); }
    QList<StatusSticker> visibleStickers() const;
    QVariantList cells() const;
    QString ownLookPreview() const;
    QString ownLookDetail() const;
    QString toggleText() const;
    bool toggleShown() const { return sticker::count >= 4; }
    // The figure the own-look row previews without an own look.
    static PetConfig samplePet();

    // The actions; each writes through written() (the flag through
    // expandedToggled()), never by itself.
    Q_INVOKABLE void choose(const QString &raw);
    Q_INVOKABLE void clearBadge();
    Q_INVOKABLE void toggleOwnLook();
    Q_INVOKABLE void toggleExpanded();

    QColor cellFill() const;
    QColor selectedFill() const;
    QColor selectedBorder() const;
    QColor caption() const;
    QColor selectedCaption() const;
    QColor rowTitle() const;
    QColor markOff() const;
    QColor toggleColour() const;

Q_SIGNALS:
    void changed();
    void written(const QString &sticker, const QString &emoji);
    void expandedToggled(bool expanded);
    void notice(const QString &icon, const QString &text);

private:
    QString m_sticker, m_emoji;
    bool m_expanded = false;
};

} // namespace dunmar

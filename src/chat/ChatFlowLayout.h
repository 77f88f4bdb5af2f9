#pragma once

#include <QList>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {

// Chips in lines that wrap at a width: each line flush left, or flush right
// when trailing, top aligned; `spacing` between chips and between lines.
struct ChatFlowLayout {
    qreal spacing = 0;
    bool trailing = false;
    static constexpr qreal openWidth = 280; // the limit when none is given

    // The subviews' indices, line by line, for a width limit.
    QList<QList<int>> rows(const QList<QSizeF> &sizes, qreal limit) const;
    // What the layout asks for under a proposed width (none: open).
    QSizeF size(const QList<QSizeF> &sizes, std::optional<qreal> proposed) const;
    // Each subview's frame in the bounds, at its own size.
    QList<QRectF> place(const QList<QSizeF> &sizes, const QRectF &bounds) const;
};

// The layout as a QML item: its children (visible ones, by their implicit
// sizes, in the order of their `index` where they have one, as a Repeater's
// delegates do) placed in lines within `maxWidth`; its implicit size is the layout's.
class ChatFlow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY layoutChanged)
    Q_PROPERTY(bool trailing READ trailing WRITE setTrailing NOTIFY layoutChanged)
    // The width the lines may take; negative leaves it open.
    Q_PROPERTY(qreal maxWidth READ maxWidth WRITE setMaxWidth NOTIFY layoutChanged)
public:
    explicit ChatFlow(QQuickItem *parent = nullptr);

    qreal spacing() const { return m_layout.spacing; }
    void setSpacing(qreal v);
    bool trailing() const { return m_layout.trailing; }
    void setTrailing(bool v);
    qreal maxWidth() const { return m_maxWidth; }
    void setMaxWidth(qreal v);

Q_SIGNALS:
    void layoutChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &now, const QRectF &before) override;
    void updatePolish() override;

private:
    QList<QQuickItem *> laidOut() const;
    void watch(QQuickItem *child);
    void relayout();
    Q_SLOT void childChanged();

    ChatFlowLayout m_layout{5, false};
    qreal m_maxWidth = -1;
};

} // namespace dunmar

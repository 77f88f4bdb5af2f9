#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// Wraps the content of a full-screen cover: while it is on screen it counts as
// one open cover in ViewEnvironment, and the figures inside it lie one cover deeper.
class CoverLayer : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
public:
    explicit CoverLayer(QQuickItem *parent = nullptr);
    ~CoverLayer() override;

    int depth() const; // how many layers this one lies inside
    // How many cover layers lie around an item.
    static int depthOf(const QQuickItem *item);

Q_SIGNALS:
    void depthChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void setCounted(bool on);
    bool m_counted = false;
};

} // namespace dunmar

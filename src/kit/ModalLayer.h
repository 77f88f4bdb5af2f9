#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The root of an alert, sheet or cover. While it is up it alone takes input
// in its window: presses, hover and the wheel stop at it, the keyboard focus
// stays inside it (Tab and Shift+Tab go round its own controls), the window's
// shortcuts wait, and a key that nothing inside took goes no further: Escape
// is its cancel, Return its default. When it goes down (or away) the focus
// returns to where it was before it came up. Layers that are up stack in the
// order they came up; the last one takes the input.
class ModalLayer : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool up READ up WRITE setUp NOTIFY upChanged)
    // The last layer up in its window: it takes the input.
    Q_PROPERTY(bool takesInput READ takesInput NOTIFY takesInputChanged)
public:
    // What a key does while a layer is up.
    enum class KeyRole { Cancel, Default, Move, Other };
    static KeyRole keyRole(int key, Qt::KeyboardModifiers modifiers);
    // Whether an item lies in a layer (the layer itself counts).
    static bool inside(const QQuickItem *item, const QQuickItem *layer);
    // The next control of the window's focus chain after `from` (before, when
    // not forward) that lies in the layer and takes Tab; null when the layer
    // has none.
    static QQuickItem *nextInside(QQuickItem *from, const QQuickItem *layer, bool forward);
    // Whether the focus is still the layer's to give as it goes down: in the
    // layer, nowhere, or left with an item the going layer lay in (`homes`).
    static bool focusLeft(const QQuickItem *focus, const QQuickItem *layer, const QQuickItem *content,
                          const QList<QPointer<QQuickItem>> &homes);
    // Where the focus goes when the layer goes down: to the item that had it
    // before, when the focus is still the layer's and that item can take it
    // again; null leaves the focus alone.
    static QQuickItem *focusReturn(const QQuickWindow *window, const QQuickItem *focus, const QQuickItem *layer,
                                   QQuickItem *before, const QList<QPointer<QQuickItem>> &homes);
    // The layer that takes a window's input; null when none is up.
    static ModalLayer *topOf(const QQuickWindow *window);

    explicit ModalLayer(QQuickItem *parent = nullptr);
    ~ModalLayer() override;

    bool up() const { return m_up; }
    void setUp(bool up);
    bool takesInput() const;

Q_SIGNALS:
    void upChanged();
    void takesInputChanged();
    void cancelled(); // Escape
    void accepted();  // Return or Enter

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void touchEvent(QTouchEvent *event) override;

private:
    void raise();
    // Whether the focus is given back at once or on a later turn of the loop.
    enum class FocusBack { Now, Later };
    void lower(FocusBack back = FocusBack::Now);
    static void giveFocusBack(QQuickWindow *window, const ModalLayer *layer, QQuickItem *before,
                              const QList<QPointer<QQuickItem>> &homes = {});
    void takeFocus();
    void focusMoved();
    void watch(QQuickWindow *window);
    static void tellLayers(const QQuickWindow *window);

    bool m_up = false;
    bool m_raised = false;
    QPointer<QQuickWindow> m_window;  // while raised
    QPointer<QQuickWindow> m_watched; // whose focus is followed
    QPointer<QQuickItem> m_outside;   // the last focus outside the layer while it was down
    QPointer<QQuickItem> m_before;    // had the focus when the layer came up
    QPointer<QQuickItem> m_tabFrom; // had the focus when Tab was pressed
    bool m_tabForward = true;
};

} // namespace dunmar

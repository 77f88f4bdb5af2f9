#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace dunmar {

// Return sends, Shift+Return or Alt+Return breaks the line, in one
// multi-line text field:  SendOnReturn { field: area; onSend: … }
class SendOnReturn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *field READ field WRITE setField NOTIFY fieldChanged)
public:
    explicit SendOnReturn(QObject *parent = nullptr) : QObject(parent) {}

    // A Return press sends unless Shift or Alt is held.
    static bool returnSends(Qt::KeyboardModifiers modifiers);
    // A change that added exactly one character, a line feed, with no line
    // break modifier held, is taken back and sends.
    static bool changeSends(const QString &before, const QString &after, bool modifierHeld);
    // Shift or Alt is held on the keyboard now.
    static bool newlineModifierHeld();

    QQuickItem *field() const { return m_field; }
    void setField(QQuickItem *field);

Q_SIGNALS:
    void fieldChanged();
    void send();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void textChangedSlot() { textChanged(); }

private:
    void textChanged();
    QPointer<QQuickItem> m_field;
    QString m_text;
    bool m_restoring = false;
};

// Marks an area where a tap must not end text editing (behind composers).
class KeyboardKeeper : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit KeyboardKeeper(QQuickItem *parent = nullptr);
    ~KeyboardKeeper() override;
    static bool keeps(QQuickWindow *window, const QPointF &scenePoint);
};

// A tap outside text input ends editing in the window, and text inputs get
// prediction and automatic capitals switched off when editing begins.
class KeyboardDismiss : public QObject
{
    Q_OBJECT
public:
    // Installs on a window once; a second call does nothing.
    static void install(QQuickWindow *window);
    static bool isTextInput(const QQuickItem *item);
    // Whether a press on `target` at `scenePoint` ends editing.
    static bool pressEndsEditing(QQuickWindow *window, QQuickItem *target, const QPointF &scenePoint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyboardDismiss(QObject *parent) : QObject(parent) {}
    static void quiet(QObject *focus);
};

} // namespace dunmar

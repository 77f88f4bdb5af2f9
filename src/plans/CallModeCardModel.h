#pragma once

#include "meetings/CallCapture.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// What the plans tab's call recording card decides: the switch on
// "callCaptureOn" (switched on, it asks for the permission to hear the
// machine's sound when that is missing), and the permission block while the
// setting is on and the permission missing. The permission is read again
// when the card is shown and whenever the program becomes active again.
class CallModeCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::CallCapture *capture READ capture WRITE setCapture NOTIFY stateChanged)
    Q_PROPERTY(bool on READ on NOTIFY stateChanged)
    Q_PROPERTY(bool asksPermission READ asksPermission NOTIFY stateChanged)
    // No bridge loaded: the other side cannot be heard at all, and the block
    // says so without a way to the settings.
    Q_PROPERTY(bool bridgeMissing READ bridgeMissing NOTIFY stateChanged)
    Q_PROPERTY(QString permissionText READ permissionText NOTIFY stateChanged)
public:
    explicit CallModeCardModel(QObject *parent = nullptr);

    CallCapture *capture() const { return m_capture; }
    void setCapture(CallCapture *capture);
    bool on() const;
    bool asksPermission() const;
    bool bridgeMissing() const { return m_bridgeMissing; }
    QString permissionText() const;

    // The switch turned by the user.
    Q_INVOKABLE void setOn(bool on);
    Q_INVOKABLE void shown();
    Q_INVOKABLE void openSettings();

Q_SIGNALS:
    void stateChanged();

private:
    void readBridge();

    QPointer<CallCapture> m_capture;
    bool m_bridgeMissing = false;
};

} // namespace dunmar

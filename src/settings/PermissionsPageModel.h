#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace dunmar {

class NotificationCenter;

// One row of the permissions page.
struct PermissionRow {
    QString icon;
    QString title;
    QString subtitle;
    bool granted = false;
    QString status;      // the label beside a granted row, or what stands in for the request
    bool askable = false; // not granted, and asking again may change it ("Разрешить")
    bool last = false;
    bool operator==(const PermissionRow &) const = default;
};

// The five rows: the microphone is there when the sound server has an input
// that is no output's monitor; notifications when the notification server
// answers; reminders and the calendar are the program's own, always there;
// call recordings need nothing. No row leads to system settings.
QList<PermissionRow> permissionRows(bool microphone, bool notifications);

// The page's rows for QML, following the sound server's inputs and asking
// the notification server when the page opens, when the program comes to
// the front and when its row's "Разрешить" is used.
class PermissionsPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Each {"icon", "title", "subtitle", "granted", "status", "askable", "last"}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
public:
    explicit PermissionsPageModel(QObject *parent = nullptr);
    // Tests give the microphone's answer and the notification centre.
    PermissionsPageModel(std::function<bool()> microphone, NotificationCenter *center, QObject *parent = nullptr);

    QVariantList rows() const;
    const QList<PermissionRow> &rowList() const { return m_rows; }

    // The row's request: only an askable row does anything.
    Q_INVOKABLE void ask(int row);
    // Reads the microphone again.
    void refreshMicrophone();

Q_SIGNALS:
    void rowsChanged();

private:
    void askNotifications();
    void update();

    std::function<bool()> m_microphone;
    QPointer<NotificationCenter> m_center;
    bool m_hasMicrophone = false;
    bool m_notifications = false;
    QList<PermissionRow> m_rows;
};

} // namespace dunmar

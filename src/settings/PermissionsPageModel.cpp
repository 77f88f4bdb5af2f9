#include "settings/PermissionsPageModel.h"

#include "kit/UiText.h"
#include "platform/Notifications.h"
#include "platform/SoundInputs.h"

#include <QGuiApplication>

namespace dunmar {

QList<PermissionRow> permissionRows(bool microphone, bool notifications)
{
    const QString allowed = uiText("Разрешено");
    return {
        {"mic", uiText("Микрофон и речь"), uiText("Заметки, совещания, разговоры"), microphone,
         microphone ? allowed : uiText("Нет микрофона"), false, false},
        {"bell", uiText("Напоминания"), uiText("Синхронно с Напоминаниями"), true, allowed, false, false},
        {"calendar", uiText("Календарь"), uiText("Встречи недели и «Назначить встречу»"), true, allowed, false, false},
        {"app.badge", uiText("Уведомления"), uiText("«План готов» и напоминания"), notifications,
         notifications ? allowed : uiText("Разрешить"), !notifications, false},
        {"phone", uiText("Записи звонков"), uiText("Через «Поделиться» — разрешение не нужно"), true, uiText("Готово"),
         false, true},
    };
}

PermissionsPageModel::PermissionsPageModel(QObject *parent)
    : PermissionsPageModel([] { return !SoundInputs::shared().state().microphones.isEmpty(); },
                           &NotificationCenter::shared(), parent)
{
    connect(&SoundInputs::shared(), &SoundInputs::changed, this, &PermissionsPageModel::refreshMicrophone);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                askNotifications();
        });
}

PermissionsPageModel::PermissionsPageModel(std::function<bool()> microphone, NotificationCenter *center,
                                           QObject *parent)
    : QObject(parent), m_microphone(std::move(microphone)), m_center(center)
{
    m_hasMicrophone = m_microphone && m_microphone();
    m_rows = permissionRows(m_hasMicrophone, m_notifications);
    askNotifications();
}

QVariantList PermissionsPageModel::rows() const
{
    QVariantList out;
    for (const PermissionRow &r : m_rows)
        out << QVariantMap{{QStringLiteral("icon"), r.icon},         {QStringLiteral("title"), r.title},
                           {QStringLiteral("subtitle"), r.subtitle}, {QStringLiteral("granted"), r.granted},
                           {QStringLiteral("status"), r.status},     {QStringLiteral("askable"), r.askable},
                           {QStringLiteral("last"), r.last}};
    return out;
}

void PermissionsPageModel::ask(int row)
{
    if (row < 0 || row >= m_rows.size() || !m_rows[row].askable)
        return;
    askNotifications();
}

void PermissionsPageModel::refreshMicrophone()
{
    m_hasMicrophone = m_microphone && m_microphone();
    update();
}

void PermissionsPageModel::askNotifications()
{
    if (!m_center)
        return;
    m_center->askShowable([self = QPointer(this)](bool showable) {
        if (!self)
            return;
        self->m_notifications = showable;
        self->update();
    });
}

void PermissionsPageModel::update()
{
    QList<PermissionRow> rows = permissionRows(m_hasMicrophone, m_notifications);
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    Q_EMIT rowsChanged();
}

} // namespace dunmar

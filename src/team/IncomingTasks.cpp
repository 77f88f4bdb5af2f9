#include "team/IncomingTasks.h"

#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "people/NameForms.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "tasks/DeadlineNudges.h"
#include "tasks/DueLabels.h"
#include "tasks/TaskStore.h"

namespace dunmar {

IncomingTasks::IncomingTasks(TaskStore *tasks, DunmarCloud *cloud, Navigation *nav, SettingsSuite *settings,
                             QObject *parent)
    : QObject(parent), m_tasks(tasks), m_cloud(cloud), m_nav(nav), m_settings(settings)
{
}

TaskItem IncomingTasks::taskFrom(const cloud::SharedTask &shared)
{
    TaskItem t;
    t.title = shared.title;
    t.source = TaskItem::Source::Delegated;
    t.sourceLabel = shared.from.isEmpty() ? uiText("Поручение") : phraseWithGenitive("от %1", "Отправитель: %1", shared.from);
    t.due = shared.due ? dueLabel(*shared.due) : uiText("Без срока");
    t.priority = TaskItem::Priority::Important;
    t.createdAt = Clock::instance().now();
    t.isFresh = true;
    if (!shared.note.isEmpty())
        t.note = shared.note;
    t.dueDate = shared.due;
    t.shareCode = shared.code;
    return t;
}

bool IncomingTasks::hasCode(const QString &code) const
{
    if (!m_tasks)
        return false;
    for (const TaskItem &t : m_tasks->tasks())
        if (t.shareCode == code)
            return true;
    return false;
}

void IncomingTasks::notice(const QString &icon, const QString &text)
{
    if (m_nav)
        m_nav->showNotice(icon, text);
}

void IncomingTasks::add(const cloud::SharedTask &shared)
{
    m_tasks->add({taskFrom(shared)});
    if (!shared.remind || !deadlineNudges || !deadlineNudges() || !m_settings)
        return;
    const QString key = QString::fromLatin1(DeadlineNudges::sendersKey);
    QVariantMap senders = m_settings->mapValue(key).value_or(QVariantMap());
    senders.insert(shared.code, shared.from);
    m_settings->setValue(key, senders);
    DeadlineNudges::schedule(shared.code, shared.title, shared.from, shared.due);
}

QCoro::Task<> IncomingTasks::openShared(QString code)
{
    QPointer<IncomingTasks> self(this);
    if (!m_tasks || !m_cloud)
        co_return;
    if (m_nav) {
        if (m_nav->sheet().shown() && m_nav->sheet().kind != AppSheet::Kind::Voice)
            m_nav->closeSheet();
        m_nav->setScreen(AppScreen::of(AppScreen::Kind::App));
        m_nav->setTab(AppTab::Value::Tasks);
    }
    if (hasCode(code)) {
        notice(QStringLiteral("checkmark.circle"), uiText("Это поручение уже в задачах"));
        co_return;
    }
    QPointer<DunmarCloud> cloud = m_cloud;
    const auto shared = co_await cloud->sharedTask(code);
    if (!self || !m_tasks)
        co_return;
    if (!shared) {
        notice(QStringLiteral("exclamationmark.triangle"), uiText("Поручение не открылось — нет связи или ссылка устарела"));
        co_return;
    }
    if (hasCode(code))
        co_return;
    add(*shared);
    notice(QStringLiteral("tray.and.arrow.down.fill"), shared->from.isEmpty()
               ? uiText("Новая задача в «Задачах»")
               : phraseWithGenitive("Задача от %1 — в «Задачах»", "Задача в «Задачах» — отправитель: %1", shared->from));
    if (cloud)
        co_await cloud->setTaskState(code, taskStatusRaw(TaskStatus::Accepted));
}

QCoro::Task<> IncomingTasks::fetchInbox()
{
    QPointer<IncomingTasks> self(this);
    // Tasks reach an account whether or not it is in a team.
    if (!m_cloud || !m_cloud->account() || !m_tasks)
        co_return;
    QPointer<DunmarCloud> cloud = m_cloud;
    const QList<cloud::SharedTask> inbox = co_await cloud->inbox();
    for (const cloud::SharedTask &shared : inbox) {
        if (!self || !m_tasks || !cloud)
            co_return;
        if (shared.state == taskStatusRaw(TaskStatus::Done) || hasCode(shared.code))
            continue;
        add(shared);
        notice(QStringLiteral("tray.and.arrow.down.fill"), shared.from.isEmpty()
                   ? uiText("Поручение: %1").arg(shared.title)
                   : phraseWithGenitive("Поручение от %1: %2", "Поручение: %2 — отправитель: %1", shared.from, shared.title));
        co_await cloud->setTaskState(shared.code, taskStatusRaw(TaskStatus::Accepted));
    }
}

QCoro::Task<> IncomingTasks::checkClosed()
{
    QPointer<IncomingTasks> self(this);
    if (!m_tasks || !m_cloud)
        co_return;
    QList<TaskItem> open;
    for (const TaskItem &t : m_tasks->tasks())
        if (!t.done && t.shareCode)
            open << t;
    QPointer<DunmarCloud> cloud = m_cloud;
    for (const TaskItem &t : open) {
        if (!self || !cloud || !m_tasks)
            co_return;
        const auto shared = co_await cloud->sharedTask(*t.shareCode);
        if (!self || !m_tasks)
            co_return;
        if (!shared || shared->state != taskStatusRaw(TaskStatus::Done))
            continue;
        const TaskItem *now = nullptr;
        for (const TaskItem &c : m_tasks->tasks())
            if (c.id == t.id)
                now = &c;
        if (!now || now->done)
            continue;
        const QString title = now->title;
        m_tasks->toggle(t.id);
        notice(QStringLiteral("checkmark.circle.fill"), shared->from.isEmpty()
                   ? uiText("Закрыто: %1").arg(title)
                   : phraseWithGenitive("Закрыто у %1: %2", "Закрыто: %2 — %1", shared->from, title));
    }
}

} // namespace dunmar

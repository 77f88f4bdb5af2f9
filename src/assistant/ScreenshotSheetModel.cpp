#include "assistant/ScreenshotSheetModel.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "platform/Timer.h"
#include "tasks/DueLabels.h"

namespace dunmar {

namespace {

QString idText(const TaskItem &task)
{
    return task.id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

ScreenshotSheetModel::ScreenshotSheetModel(QObject *parent) : QObject(parent) {}

void ScreenshotSheetModel::setFlow(ScreenshotTasks *flow)
{
    if (m_flow == flow)
        return;
    disconnect(m_watch);
    m_flow = flow;
    if (flow)
        m_watch = connect(flow, &ScreenshotTasks::changed, this, &ScreenshotSheetModel::changed);
    Q_EMIT changed();
}

QString ScreenshotSheetModel::pane() const
{
    if (!m_flow)
        return QStringLiteral("steps");
    switch (m_flow->phase()) {
    case ScreenshotTasks::Phase::Result: return QStringLiteral("result");
    case ScreenshotTasks::Phase::Failed: return QStringLiteral("failed");
    default: return QStringLiteral("steps");
    }
}

QVariantList ScreenshotSheetModel::rows() const
{
    QVariantList out;
    if (!m_flow)
        return out;
    for (const TaskItem &task : m_flow->found())
        out.append(QVariantMap{{QStringLiteral("id"), idText(task)},
                               {QStringLiteral("title"), task.title},
                               {QStringLiteral("detail"), detailLine(task)},
                               {QStringLiteral("picked"), m_flow->picked().contains(idText(task))}});
    return out;
}

int ScreenshotSheetModel::chosenCount() const
{
    if (!m_flow)
        return 0;
    int n = 0;
    for (const TaskItem &task : m_flow->found())
        n += m_flow->picked().contains(idText(task));
    return n;
}

QString ScreenshotSheetModel::addLabel(int count)
{
    return uiText("Добавить ") + QString::number(count) + QLatin1Char(' ') + pluralForm(count, "задачу", "задачи", "задач");
}

QString ScreenshotSheetModel::primaryLabel() const
{
    if (m_flow && m_flow->phase() == ScreenshotTasks::Phase::Result && m_flow->found().isEmpty())
        return uiText("Готово");
    return addLabel(chosenCount());
}

bool ScreenshotSheetModel::primaryEnabled() const
{
    if (!m_flow || m_flow->phase() != ScreenshotTasks::Phase::Result)
        return false;
    return m_flow->found().isEmpty() || chosenCount() > 0;
}

QString ScreenshotSheetModel::tasksCaption() const
{
    return uiText("Задачи · ") + QString::number(m_flow ? m_flow->found().size() : 0);
}

QString ScreenshotSheetModel::detailLine(const TaskItem &task)
{
    QStringList parts;
    if (task.dueDate)
        parts << dueLabel(*task.dueDate);
    if (task.priority == TaskItem::Priority::Urgent)
        parts << uiText("Срочно");
    else if (task.priority == TaskItem::Priority::Important)
        parts << uiText("Важно");
    if (task.repeatRule)
        parts << task.repeatRule->label();
    if (task.note && !task.note->isEmpty())
        parts << *task.note;
    return parts.join(QStringLiteral(" · "));
}

void ScreenshotSheetModel::toggle(const QString &id)
{
    if (m_flow)
        m_flow->togglePicked(id);
}

void ScreenshotSheetModel::primary()
{
    if (m_flow && primaryEnabled())
        m_flow->addChosen();
}

void ScreenshotSheetModel::cancel()
{
    if (m_flow)
        m_flow->close();
}

void ScreenshotSheetModel::otherPicture()
{
    if (!m_flow)
        return;
    m_flow->close();
    // The sheet goes with the close: the pause belongs to the flow.
    const auto later = [](QPointer<ScreenshotTasks> flow) -> QCoro::Task<> {
        co_await sleepFor(500);
        if (flow)
            flow->chooseFile();
    };
    QCoro::connect(later(m_flow), m_flow.data(), [] {});
}

} // namespace dunmar

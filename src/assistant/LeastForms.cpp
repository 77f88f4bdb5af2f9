#include "assistant/Executors.h"

#include "kit/UiText.h"

namespace dunmar::assistant {

AssistantReply LeastForms::delegate(const QString &, const QString &)
{
    return AssistantReply::failed(uiText("Поручения пока недоступны"));
}

AssistantReply LeastForms::addBoardCard(const QString &project, const QString &)
{
    return AssistantReply::failed(uiText("Не нашёл проект «%1»").arg(project));
}

AssistantReply LeastForms::computer(const QString &)
{
    return AssistantReply::failed(uiText("Компьютер не подключён"));
}

AssistantReply LeastForms::startRecording(bool)
{
    return AssistantReply::failed(uiText("Запись пока недоступна"));
}

QString LeastForms::listText(const QString &what)
{
    if (what == QStringLiteral("delegations"))
        return uiText("Открытых поручений нет.");
    if (what == QStringLiteral("projects"))
        return uiText("Проектов пока нет.");
    return uiText("Знакомых пока нет.");
}

} // namespace dunmar::assistant

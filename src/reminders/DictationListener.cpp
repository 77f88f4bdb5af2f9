#include "reminders/DictationListener.h"

#include "app/kit/UiText.h"

namespace dunmar {

void DictationListener::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

void DictationListener::setListening(bool listening)
{
    if (m_listening == listening)
        return;
    m_listening = listening;
    Q_EMIT listeningChanged();
}

void DictationListener::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void UnavailableListener::start(const QStringList &)
{
    setError(uiText("Распознавание речи сейчас недоступно"));
}

} // namespace dunmar

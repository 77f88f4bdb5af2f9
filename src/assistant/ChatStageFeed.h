#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

class MascotStage;

namespace assistant {

class ChatModel;

// What the assistant chat tells the mascots' stage: when it comes on screen
// (the page's scene starts), what the user does there (the last activity and
// whether the user types or the assistant works; a non-empty input hushes the
// talk) and when it goes (the scene stops and the talk ends).
//   ChatStageFeed { chat: chatModel }
class ChatStageFeed : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_MOC_INCLUDE("assistant/ChatModel.h")
    Q_PROPERTY(dunmar::assistant::ChatModel *chat READ chat WRITE setChat NOTIFY chatChanged)
public:
    explicit ChatStageFeed(QObject *parent = nullptr);
    ~ChatStageFeed() override;

    ChatModel *chat() const { return m_chat; }
    void setChat(ChatModel *chat);
    // A stage of its own (tests); the program's is the shared one.
    void setStage(MascotStage *stage);

    // The chat came on screen, or went.
    void appear();
    void disappear();
    bool shown() const { return m_shown; }

    void classBegin() override {}
    void componentComplete() override { appear(); }

Q_SIGNALS:
    void chatChanged();

private:
    MascotStage *stage() const;
    void noteActivity();
    void textChanged();

    QPointer<ChatModel> m_chat;
    QPointer<MascotStage> m_stage;
    bool m_shown = false;
};

} // namespace assistant
} // namespace dunmar

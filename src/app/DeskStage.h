#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

namespace dunmar {

class MascotStage;
class Navigation;

// The desk's side of the mascots' stage: on every change of the desk page
// the stage learns whose page owns it, a page other than the assistant's
// stops the running scene and hushes, and the messages and briefing pages
// start their scenes.
class DeskStage : public QObject
{
    Q_OBJECT
public:
    // The chat list's rooms and its rooms with unread messages.
    using ChatCounts = std::function<std::pair<int, int>()>;

    DeskStage(Navigation *nav, MascotStage *stage, ChatCounts counts, QObject *parent = nullptr);

    // The counts of the last room list the chat list fetched; none yet: 0, 0.
    static std::pair<int, int> snapshotCounts();

    // Applies the desk page shown now.
    void deskChanged();

private:
    QPointer<Navigation> m_nav;
    QPointer<MascotStage> m_stage;
    ChatCounts m_counts;
};

} // namespace dunmar

#pragma once

#include "kit/LazyKeyedListModel.h"
#include "kit/Navigation.h"
#include "meetings/MeetingStore.h"
#include "plans/MeetingDisplay.h"
#include "voiceflow/VoiceFlow.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <unordered_map>
#include <vector>

namespace dunmar {


// The plans tab: one card row per stored meeting, pinned first, then newest
// first (a stable sort), opening a card's plan screen on its plan page, the
// cards' pin action, and the call card: its picker and its folding guide.
class PlansListModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("meetings/MeetingStore.h")
    Q_MOC_INCLUDE("voiceflow/VoiceFlow.h")
    Q_PROPERTY(dunmar::Navigation *nav READ nav WRITE setNav NOTIFY storesChanged)
    Q_PROPERTY(dunmar::MeetingStore *meetings READ meetings WRITE setMeetings NOTIFY storesChanged)
    Q_PROPERTY(dunmar::VoiceFlow *voice READ voice WRITE setVoice NOTIFY storesChanged)
    // Rows keyed by meeting id, as planLines::cardRow makes them, each made
    // when a view first reads it.
    Q_PROPERTY(dunmar::LazyKeyedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)
    // The record button shows only once a voice flow can record.
    Q_PROPERTY(bool canRecord READ canRecord NOTIFY storesChanged)
    // The call card's guide is unfolded; folded whenever the tab is made anew.
    Q_PROPERTY(bool howOpen READ howOpen NOTIFY howOpenChanged)
    Q_PROPERTY(QString howIcon READ howIcon NOTIFY howOpenChanged)
    // The delete question's message and its confirming button, the same for every card.
    Q_PROPERTY(QString deleteMessage READ deleteMessage CONSTANT)
    Q_PROPERTY(QString deleteAction READ deleteAction CONSTANT)
public:
    explicit PlansListModel(QObject *parent = nullptr);

    Navigation *nav() const { return m_nav; }
    void setNav(Navigation *nav);
    MeetingStore *meetings() const { return m_meetings; }
    void setMeetings(MeetingStore *meetings);
    VoiceFlow *voice() const { return m_voice; }
    void setVoice(VoiceFlow *voice);
    LazyKeyedListModel *rows() const { return m_rows; }
    bool empty() const { return m_rows->count() == 0; }
    bool canRecord() const { return m_voice != nullptr; }

    bool howOpen() const { return m_howOpen; }
    QString howIcon() const { return m_howOpen ? QStringLiteral("chevron.up") : QStringLiteral("questionmark"); }

    static QString deleteMessage();
    static QString deleteAction();

    Q_INVOKABLE void open(const QString &meetingId);
    // Pins an unpinned meeting, unpins a pinned one; an unknown id does nothing.
    Q_INVOKABLE void togglePin(const QString &meetingId);
    // "Разбор звонка": the audio picker of the root view.
    Q_INVOKABLE void importCall();
    Q_INVOKABLE void toggleHow();
    Q_INVOKABLE void record();
    // Works the rows out again (the freshness highlight follows the clock).
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void storesChanged();
    void rowsChanged();
    void howOpenChanged();

private:
    // A meeting as last met: its sort key as of its revision, and the stamp
    // of its card's row once made, which stays while its record, the voice
    // flow's hold on it, the day and its freshness stay the same.
    struct Kept {
        QUuid id;
        QString key;
        qsizetype at = 0; // its place in the store at the last refresh
        quint64 generation = 0; // the refresh that last met it; 0: new
        quint64 keyRevision = 0;
        meetingDisplay::ListKey listKey;
        bool made = false;
        quint64 revision = 0;
        bool flowOnIt = false;
        qint64 madeAt = 0, validUntil = 0; // ms since 1970
    };
    QVariantMap makeRow(const QString &key);

    QPointer<Navigation> m_nav;
    QPointer<MeetingStore> m_meetings;
    QPointer<VoiceFlow> m_voice;
    LazyKeyedListModel *m_rows;
    bool m_howOpen = false;
    // Node-based, so an entry's address stays while others come and go.
    std::unordered_map<QString, Kept> m_kept;
    std::vector<Kept *> m_slots; // by the store's order, as last met
    quint64 m_generation = 0;
};

} // namespace dunmar

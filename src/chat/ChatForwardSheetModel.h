#pragma once

#include "chat/ChatRoomServices.h"
#include "chat/ChatSearch.h"
#include "cloud/CloudRecords.h"
#include "kit/KeyedListModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace dunmar {

class DunmarCloud;
class Navigation;

// The forward sheet of one message: the rooms, most recently active first,
// narrowed by the search; a tap forwards the message into one room at a time.
class ChatForwardSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the room")
    Q_PROPERTY(QString preview READ preview CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(dunmar::KeyedListModel *rooms READ roomRows CONSTANT)
    // "Недавние", or "Найдено · <n>" while searching.
    Q_PROPERTY(QString caption READ caption NOTIFY listChanged)
    // "Ничего не нашлось": rooms are known, none matches.
    Q_PROPERTY(bool nothingFound READ nothingFound NOTIFY listChanged)
    // Nothing at all shows before the first rooms.
    Q_PROPERTY(bool hasRooms READ hasRooms NOTIFY listChanged)
    Q_PROPERTY(QString sendingTo READ sendingTo NOTIFY sendingToChanged)
public:
    struct Source {
        cloud::ChatMessage message;
        QString from, sourceRoom, me;
        QStringList teamMembers;
        ChatRoomServices services;
        QPointer<DunmarCloud> cloud;
        QPointer<Navigation> nav;
    };
    explicit ChatForwardSheetModel(Source source, QObject *parent = nullptr);

    QString preview() const;
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    KeyedListModel *roomRows() const { return m_rows; }
    QString caption() const;
    bool nothingFound() const { return !m_rooms.empty() && m_rows->count() == 0; }
    bool hasRooms() const { return !m_rooms.empty(); }
    QString sendingTo() const { return m_sendingTo; }
    const cloud::ChatMessage &message() const { return m_source.message; }

    // The rooms to choose from (the chat list's snapshot, then a fresh load).
    void setRooms(const QList<cloud::ChatRoom> &rooms, const QMap<QString, QString> &names);
    Q_INVOKABLE void loadRooms();
    Q_INVOKABLE void forwardTo(const QString &roomId);
    // "Общий · " before a team room's title.
    static QString displayTitle(const cloud::ChatRoom &room);

Q_SIGNALS:
    void queryChanged();
    void listChanged();
    void sendingToChanged();
    // The copy went: the room it went to and the copy as shown there.
    void sent(const QString &room, const cloud::ChatMessage &copy);

private:
    struct Entry {
        cloud::ChatRoom room;
        ChatSearchNames names;
        QVariantMap row;
    };
    void refilter();
    void setSendingTo(const QString &room);

    Source m_source;
    QString m_query;
    std::vector<Entry> m_rooms; // newest first
    KeyedListModel *m_rows;
    QString m_sendingTo;
};

} // namespace dunmar

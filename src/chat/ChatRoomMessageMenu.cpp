#include "chat/ChatRoomModel.h"

#include "chat/ChatMessageActions.h"
#include "chat/ChatReplyText.h"
#include "chat/ChatRoomRules.h"
#include "chat/ChatSearch.h"
#include "kit/Haptics.h"
#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "platform/Timer.h"

#include <QClipboard>
#include <QGuiApplication>

namespace dunmar {

using cloud::ChatMessage;
namespace rules = chatroom;

const ChatMessage *ChatRoomModel::listedMessage(const QString &id) const
{
    for (const ChatMessage &m : m_messages)
        if (m.id == id)
            return &m;
    return nullptr;
}

// The menu

QStringList ChatRoomModel::reactionChoices() const
{
    return chatmenu::reactionChoices();
}

QVariantList ChatRoomModel::menuActions() const
{
    QVariantList out;
    if (m_menu.isEmpty())
        return out;
    for (const chatmenu::Action &a : chatmenu::messageActions(m_menuMessage, m_me))
        out.append(QVariantMap{{QStringLiteral("title"), a.title},
                               {QStringLiteral("icon"), a.icon},
                               {QStringLiteral("destructive"), a.destructive}});
    return out;
}

void ChatRoomModel::storeBubbleFrame(const QString &id, const QRectF &frame)
{
    m_frames.insert(id, frame);
}

void ChatRoomModel::openMessageMenu(const QString &id, bool showName)
{
    // One menu at a time, and none over the quote or forward sheet.
    if (!m_menu.isEmpty() || !m_quoting.isEmpty() || m_forwarding)
        return;
    const ChatMessage *message = listedMessage(id);
    const auto frame = m_frames.constFind(id);
    // A deletion's mark has nothing to act on.
    if (!message || frame == m_frames.constEnd() || message->ref == QLatin1String("deleted"))
        return;
    const int row = m_rows->indexOf(id);
    // A copy: later changes of the listed message leave the open menu as it is.
    m_menuMessage = *message;
    m_menu = {{QStringLiteral("id"), id},
              {QStringLiteral("mine"), message->sender == m_me},
              {QStringLiteral("showName"), showName},
              {QStringLiteral("current"), message->reactions.value(m_me)},
              {QStringLiteral("frame"), *frame},
              {QStringLiteral("row"), row >= 0 ? m_rows->get(row) : QVariantMap()}};
    Haptics::shared()->mediumImpact();
    Q_EMIT menuChanged();
    setMenuShown(true);
}

QVariantMap ChatRoomModel::menuPlacement(qreal width, qreal height) const
{
    if (m_menu.isEmpty())
        return {};
    const auto p = chatmenu::placement({width, height}, m_menu.value(QStringLiteral("frame")).toRectF(),
                                       m_menuMessage.sender == m_me, int(chatmenu::messageActions(m_menuMessage, m_me).size()));
    return {{QStringLiteral("stripX"), p.strip.x()}, {QStringLiteral("stripY"), p.strip.y()},
            {QStringLiteral("copyY"), p.copy.y()},   {QStringLiteral("copyHeight"), p.copyHeight},
            {QStringLiteral("panelX"), p.panel.x()}, {QStringLiteral("panelY"), p.panel.y()}};
}

void ChatRoomModel::setMenuShown(bool v)
{
    if (v == m_menuShown)
        return;
    m_menuShown = v;
    Q_EMIT menuShownChanged();
}

void ChatRoomModel::dismissMenu()
{
    if (m_menu.isEmpty() || !m_menuShown)
        return;
    setMenuShown(false);
    const QString id = m_menu.value(QStringLiteral("id")).toString();
    Timer::singleShot(menuCloseMs, this, [this, id] {
        if (m_menu.value(QStringLiteral("id")).toString() == id && !m_menuShown)
            closeMenu();
    });
}

void ChatRoomModel::closeMenu()
{
    setMenuShown(false);
    if (m_menu.isEmpty())
        return;
    m_menu.clear();
    Q_EMIT menuChanged();
}

void ChatRoomModel::pickMenuAction(const QString &title)
{
    if (m_menu.isEmpty() || !m_menuShown)
        return;
    const ChatMessage message = m_menuMessage;
    bool offered = false;
    for (const chatmenu::Action &a : chatmenu::messageActions(message, m_me))
        offered = offered || a.title == title;
    if (!offered)
        return;
    dismissMenu();
    // The menu has gone by then: a sheet opens over the plain room.
    Timer::singleShot(menuActionMs, this, [this, title, message] { runMenuAction(title, message); });
}

void ChatRoomModel::pickMenuReaction(const QString &emoji)
{
    if (m_menu.isEmpty() || !m_menuShown || !chatmenu::reactionChoices().contains(emoji))
        return;
    reactToMessage(m_menu.value(QStringLiteral("id")).toString(), emoji);
    dismissMenu();
}

void ChatRoomModel::runMenuAction(const QString &title, const ChatMessage &message)
{
    if (title == uiText("Ответить")) {
        setReplyTarget(message.id);
        Q_EMIT composerFocusWanted();
    } else if (title == uiText("Цитировать…")) {
        m_quoting = {{QStringLiteral("id"), message.id},
                     {QStringLiteral("text"), chatmenu::readableText(message)},
                     {QStringLiteral("author"), rules::senderName(m_room, m_names, m_me, message.sender, false)}};
        Q_EMIT quotingChanged();
    } else if (title == uiText("Скопировать")) {
        copyMessage(message.id);
    } else if (title == uiText("Переслать")) {
        if (m_forwarding)
            m_forwarding->deleteLater();
        const QString from = message.forwarded
                                 ? *message.forwarded
                                 : rules::senderName(m_room, m_names, m_me, message.sender, true,
                                                     m_cloud ? m_cloud->profileName() : QString());
        auto *sheet = new ChatForwardSheetModel(
            {message, from, m_room.id, m_me, m_teamMembers, m_services, m_cloud, m_nav}, this);
        if (const auto &snapshot = chatRoomsSnapshot())
            sheet->setRooms(snapshot->rooms, snapshot->names);
        connect(sheet, &ChatForwardSheetModel::sent, this, [this, sheet](const QString &room, const ChatMessage &copy) {
            forwardSent(room, copy);
            if (m_forwarding == sheet)
                endForwarding();
        });
        m_forwarding = sheet;
        Q_EMIT forwardingChanged();
        sheet->loadRooms();
    } else if (title == uiText("Пожаловаться")) {
        startReporting(message.id);
    } else if (title == uiText("Удалить")) {
        startDeleting(message.id);
    }
}

// Reply and quote

void ChatRoomModel::setReply(std::optional<cloud::ChatReply> reply, bool isQuote)
{
    m_replyTo = std::move(reply);
    m_replyIsQuote = isQuote;
    Q_EMIT replyChanged();
}

void ChatRoomModel::setReplyTarget(const QString &id)
{
    if (const ChatMessage *message = listedMessage(id))
        setReply(chatreply::replyTo(*message), false);
}

void ChatRoomModel::closeReplyBar()
{
    if (m_replyTo)
        setReply(std::nullopt, false);
}

bool ChatRoomModel::escapePressed()
{
    if (m_attachOpen || m_attachWaiting) {
        ++m_attachAction;
        m_attachWaiting = false;
        closeAttachMenu();
        return true;
    }
    if (m_replyTo) {
        closeReplyBar();
        return true;
    }
    return false;
}

QString ChatRoomModel::replyTitle() const
{
    if (!m_replyTo)
        return {};
    return chatreply::preview({m_room, m_names, m_me, m_messages, m_gone}, *m_replyTo, false, m_replyIsQuote);
}

QString ChatRoomModel::replyText() const
{
    if (!m_replyTo)
        return {};
    const chatreply::Context c{m_room, m_names, m_me, m_messages, m_gone};
    return chatreply::barText(c, *m_replyTo);
}

void ChatRoomModel::startReply(const QString &phrase)
{
    const QString id = m_quoting.value(QStringLiteral("id")).toString();
    const ChatMessage *message = listedMessage(id);
    endQuoting();
    if (!message)
        return;
    setReply(chatreply::quoteOf(*message, phrase), true);
    Q_EMIT composerFocusWanted();
}

void ChatRoomModel::endQuoting()
{
    if (m_quoting.isEmpty())
        return;
    m_quoting.clear();
    Q_EMIT quotingChanged();
}

QString ChatRoomModel::selectedText(const QString &text, int start, int end) const
{
    return chatreply::selectedText(text, std::min(start, end), std::abs(end - start));
}

QVariantMap ChatRoomModel::replyHeaderOf(const ChatMessage &m) const
{
    if (!m.reply)
        return {};
    const chatreply::Context c{m_room, m_names, m_me, m_messages, m_gone};
    return {{QStringLiteral("id"), m.reply->id},
            {QStringLiteral("name"), chatreply::preview(c, *m.reply, true, false)},
            {QStringLiteral("text"), chatreply::barText(c, *m.reply)}};
}

void ChatRoomModel::jumpToReply(const QString &id)
{
    if (!listedMessage(id) || m_hidden.contains(id))
        return;
    m_scroll->jumpTo(id);
}

// Copy and forward

void ChatRoomModel::copyMessage(const QString &id)
{
    const ChatMessage *message = listedMessage(id);
    if (!message || !chatmenu::hasReadableText(*message))
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(chatmenu::readableText(*message));
    notice("doc.on.doc", uiText("Скопировано"));
}

void ChatRoomModel::endForwarding()
{
    if (!m_forwarding)
        return;
    m_forwarding->deleteLater();
    m_forwarding = nullptr;
    Q_EMIT forwardingChanged();
}

void ChatRoomModel::forwardSent(const QString &room, const ChatMessage &copy)
{
    if (room != m_room.id || listedMessage(copy.id))
        return;
    appendSentMessage(copy);
}

} // namespace dunmar

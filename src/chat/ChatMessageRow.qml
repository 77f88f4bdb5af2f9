import QtQuick
import Dunmar.Kit
import Dunmar.Messenger
import Dunmar.Messenger.Media

// One message on its side of the list: own ones at the right edge, others'
// at the left, at least 50 points free on the other side. The bubble holds
// the sender's name (team rooms), the text and the time line, whose open
// lock marks a message that travelled unencrypted. A message deleted for
// everyone leaves only its mark, "Сообщение удалено", on a plain outline.
Item {
    id: row
    required property string key
    required property bool mine
    required property string text
    required property var at
    required property bool showName
    required property string name
    required property bool plain
    required property bool unverified
    // Deleted for everyone: the mark in its place.
    required property bool deleted
    property bool highlighted: false
    // The room's crumbling bubbles: this one's dust shows in place of the bubble.
    property ChatDustBoard dust: null
    readonly property bool crumbling: dust !== null && dust.revision >= 0 && dust.crumbling(key)
    signal reveal(string id)
    // The bubble grew on request (an opened transcript, a longer text shown).
    signal grew(string id)
    // A text too long for the bubble shows its beginning; "Показать полностью" asks for the reader.
    readonly property bool longText: ChatLongText.isLong(text)
    signal readWhole(string text)
    // The chips under the bubble ({"emoji", "count", "mine"}), a chip's tap and the double click.
    required property var reactions
    signal react(string id, string emoji)
    signal quickReact(string id)
    // The reply header {"id", "name", "text"} (empty without one) and the forward mark.
    required property var reply
    required property string forwarded
    // The attachment slot: the row's opaque attachment and the client that downloads it.
    required property var attachment
    property var cloud: null
    // A voice message's queue entry, from the room.
    property var playbackItem: null
    readonly property bool hasAttachment: attachment !== undefined && attachment !== null
    function openAttachment() { if (attachSlot.item) attachSlot.item.activate() }
    // A photo sits closer to the bubble's edge than text does.
    readonly property real sidePad: attachSlot.item && attachSlot.item.model.kind === "photo" ? 4 : 13
    // A circle draws its own round shape: no fill behind it, the body's ink.
    readonly property bool circle: !!attachSlot.item && attachSlot.item.model.kind === "circle"
    readonly property bool onAccent: mine && !circle
    // The menu is up for this message: its copy stands in the bubble's place.
    property bool lifted: false
    readonly property alias bubbleItem: bubble
    // The message menu, with the bubble's place in the window.
    signal menuWanted(string id, bool showName, rect frame)
    signal replyTapped(string id)
    // A click on the bubble: the list's keys (Menu, Shift+F10) act on it.
    signal chosen()
    function openMenu() {
        const at = bubble.mapToItem(null, 0, 0)
        row.menuWanted(row.key, row.showName, Qt.rect(at.x, at.y, bubble.width, bubble.height))
    }

    implicitHeight: bubble.height + 6 + (strip.visible ? strip.height + 4 : 0)

    Rectangle {
        // The flash of a message jumped to.
        x: bubble.x - 8; y: bubble.y - 3
        width: bubble.width + 16; height: bubble.height + 6
        radius: 20
        color: Theme.accent
        opacity: row.highlighted ? 0.22 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }

    onKeyChanged: if (dust) dust.showBubble(key, bubble)
    Component.onCompleted: if (dust) dust.showBubble(key, bubble)
    Component.onDestruction: if (dust) dust.dropBubble(bubble)

    ChatDustView {
        id: dustView
        objectName: "bubbleDust"
        visible: row.crumbling
        board: row.dust
        messageId: row.key
        // On whole pixels, as the picture was taken.
        x: Math.round(bubble.x); y: Math.round(bubble.y)
        width: pictureSize.width; height: pictureSize.height
        FrameAnimation { running: dustView.visible; onTriggered: dustView.update() }
    }

    Rectangle {
        id: bubble
        opacity: row.crumbling || row.lifted ? 0 : 1
        readonly property real widest: row.width - 28 - 50
        x: row.mine ? row.width - 14 - width : 14
        y: 3
        width: Math.min(widest, Math.max(content.implicitWidth, 60) + 2 * row.sidePad)
        height: content.implicitHeight + 16
        radius: 18
        color: row.deleted || row.circle ? "transparent" : row.mine ? Theme.accent : Theme.controlSurface
        border.width: row.deleted ? 1 : 0
        border.color: Theme.border
        // The text leaves the tree as the bubble starts to crumble.
        Accessible.role: Accessible.StaticText
        Accessible.name: row.deleted || row.crumbling ? qsTranslate("Dunmar", "Сообщение удалено")
                                                      : (row.showName ? row.name + ": " : "") + body.text
        // The menu: a held press, a right click, the Menu key or Shift+F10, or the
        // screen reader's "Действия" (Qt Quick names no custom actions: a button of
        // its own in the bubble's corner, which the pointer never meets).
        Item {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: 1; height: 1
            visible: !row.deleted
            Accessible.role: Accessible.Button
            Accessible.name: qsTranslate("Dunmar", "Действия")
            Accessible.onPressAction: row.openMenu()
        }
        // A click chooses the message, a double click is the quick reaction.
        Item {
            objectName: "bubbleArea"
            anchors.fill: parent
            enabled: !row.deleted
            TapHandler {
                acceptedButtons: Qt.LeftButton
                longPressThreshold: 0.5
                onTapped: row.chosen()
                onDoubleTapped: row.quickReact(row.key)
                onLongPressed: row.openMenu()
            }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: row.openMenu()
            }
        }

        ChatBubbleStack {
            id: content
            x: row.sidePad; y: 8
            width: bubble.width - 2 * row.sidePad
            height: implicitHeight
            availableWidth: bubble.widest - 26
            trailing: row.mine
            spacing: 3
            Text {
                objectName: "senderName"
                visible: row.showName
                text: row.name
                textFormat: Text.PlainText
                font: Theme.font(11.5, Font.Medium)
                color: Theme.accentText
            }
            Row {
                objectName: "forwardedMark"
                visible: row.forwarded !== ""
                spacing: 4
                Symbol {
                    name: "arrowshape.turn.up.right.fill"
                    size: 11.5
                    color: row.onAccent ? Theme.onAccent : Theme.accentText
                    opacity: row.mine ? 0.8 : 1
                }
                Text {
                    width: Math.min(implicitWidth, bubble.widest - 26 - 16)
                    elide: Text.ElideRight
                    text: qsTranslate("Dunmar", "Переслано от %1").arg(row.forwarded)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    font: Theme.font(11.5, Font.Medium)
                    color: row.onAccent ? Theme.onAccent : Theme.accentText
                    opacity: row.mine ? 0.8 : 1
                }
            }
            ChatReplyHeader {
                visible: row.reply.id !== undefined
                width: Math.min(Math.max(implicitWidth, 120), bubble.widest - 26)
                name: row.reply.name || ""
                text: row.reply.text || ""
                mine: row.mine
                onTapped: row.replyTapped(row.reply.id)
            }
            Loader {
                id: attachSlot
                objectName: "attachmentSlot"
                active: row.hasAttachment
                visible: active
                width: item ? item.implicitWidth : 0
                height: item ? item.implicitHeight : 0
                sourceComponent: ChatAttachView {
                    attachment: row.attachment
                    cloud: row.cloud
                    mine: row.mine
                    playbackItem: row.playbackItem
                    onRevealWanted: row.grew(row.key)
                }
            }
            Text {
                objectName: "deletedMark"
                visible: row.deleted
                text: qsTranslate("Dunmar", "Сообщение удалено")
                textFormat: Text.PlainText
                font: Theme.font(14)
                color: Theme.mutedText
            }
            Text {
                id: body
                objectName: "messageText"
                visible: row.text !== "" && !row.deleted
                text: row.longText ? ChatLongText.beginning(row.text) : row.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.font(15)
                color: row.onAccent ? Theme.onAccent : Theme.primaryText
            }
            TextButton {
                objectName: "readWhole"
                visible: row.longText && !row.deleted
                text: qsTranslate("Dunmar", "Показать полностью")
                onClicked: row.readWhole(row.text)
            }
            TextButton {
                objectName: "revealMessage"
                visible: row.unverified
                text: qsTranslate("Dunmar", "Показать всё равно")
                onClicked: row.reveal(row.key)
            }
            Row {
                id: timeLine
                spacing: 4
                Symbol {
                    objectName: "plainMark"
                    visible: row.plain
                    name: "lock.open"
                    size: 10.5
                    color: row.onAccent ? Theme.onAccent : Theme.mutedText
                    opacity: row.onAccent ? 0.6 : 1
                    Accessible.role: Accessible.Graphic
                    Accessible.name: qsTranslate("Dunmar", "Не зашифровано")
                }
                Text {
                    objectName: "messageTime"
                    text: Format.time(row.at)
                    font: Theme.font(10.5)
                    color: row.onAccent && !row.deleted ? Theme.onAccent : Theme.mutedText
                    opacity: row.onAccent && !row.deleted ? 0.6 : 1
                }
            }
        }
    }

    ChatReactionStrip {
        id: strip
        objectName: "reactionStrip"
        visible: row.reactions.length > 0
        y: bubble.y + bubble.height + 4
        x: row.mine ? row.width - 14 - width : 14
        width: implicitWidth
        height: implicitHeight
        maxWidth: row.width - 28 - 50
        trailing: row.mine
        chips: row.reactions
        onTap: emoji => row.react(row.key, emoji)
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Messenger

// One message on its side of the list: own ones at the right edge, others'
// at the left, at least 50 points free on the other side. The bubble holds
// the sender's name (team rooms), the text and the time line, whose open
// lock marks a message that travelled unencrypted.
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
    property bool highlighted: false
    // The room's crumbling bubbles: this one's dust shows in place of the bubble.
    property ChatDustBoard dust: null
    readonly property bool crumbling: dust !== null && dust.revision >= 0 && dust.crumbling(key)
    signal reveal(string id)

    implicitHeight: bubble.height + 6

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
        opacity: row.crumbling ? 0 : 1
        readonly property real widest: row.width - 28 - 50
        x: row.mine ? row.width - 14 - width : 14
        y: 3
        width: Math.min(widest, Math.max(content.implicitWidth, 60) + 26)
        height: content.implicitHeight + 16
        radius: 18
        color: row.mine ? Theme.accent : Theme.controlSurface
        Accessible.role: Accessible.StaticText
        Accessible.name: (row.showName ? row.name + ": " : "") + row.text

        ChatBubbleStack {
            id: content
            x: 13; y: 8
            width: bubble.width - 26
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
            Text {
                id: body
                objectName: "messageText"
                visible: row.text !== ""
                text: row.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.font(15)
                color: row.mine ? Theme.onAccent : Theme.primaryText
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
                    color: row.mine ? Theme.onAccent : Theme.mutedText
                    opacity: row.mine ? 0.6 : 1
                    Accessible.role: Accessible.Graphic
                    Accessible.name: qsTranslate("Dunmar", "Не зашифровано")
                }
                Text {
                    objectName: "messageTime"
                    text: Format.time(row.at)
                    font: Theme.font(10.5)
                    color: row.mine ? Theme.onAccent : Theme.mutedText
                    opacity: row.mine ? 0.6 : 1
                }
            }
        }
    }
}

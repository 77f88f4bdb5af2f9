import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Messenger

// The chips of a message's reactions under its bubble, wrapping in lines
// that hug the bubble's side. `chips` comes worked out by the room model
// ({"emoji", "count", "mine"}, in order); `tap` hands back a chip's emoji.
ChatFlow {
    id: strip
    property var chips: []
    signal tap(string emoji)

    spacing: 5

    ChatReactionChipList {
        id: keyed
        chips: strip.chips
    }

    Repeater {
        model: keyed.model
        delegate: T.AbstractButton {
            id: chip
            required property int index
            required property string emoji
            required property int count
            required property bool mine
            objectName: "reactionChip"
            focusPolicy: Qt.TabFocus
            implicitWidth: label.implicitWidth + 9
            implicitHeight: 32
            // Checked is the own chip: a click asks the room, which decides.
            checkable: true
            checked: mine
            Accessible.name: emoji + " " + count
            onClicked: {
                checked = Qt.binding(() => chip.mine)
                strip.tap(emoji)
            }
            Keys.onReturnPressed: strip.tap(emoji)
            Keys.onEnterPressed: strip.tap(emoji)

            scale: 0.4
            opacity: 0
            Component.onCompleted: { scale = 1; opacity = 1 }
            Behavior on scale {
                enabled: !ViewEnvironment.reduceMotion
                NumberAnimation { duration: 220; easing.type: Easing.OutBack }
            }
            Behavior on opacity { NumberAnimation { duration: 150 } }

            background: Rectangle {
                y: 2
                height: 28
                radius: 14
                color: chip.mine ? Qt.alpha(Theme.accent, 0.3) : Theme.controlSurface
                border.width: chip.visualFocus ? 2 : 1
                border.color: chip.mine || chip.visualFocus ? Qt.alpha(Theme.accent, 0.9) : Theme.border
            }
            contentItem: Row {
                id: label
                spacing: 4
                topPadding: 2
                leftPadding: 9
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.emoji
                    textFormat: Text.PlainText
                    font: Theme.font(15)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.count
                    font: Theme.font(12.5, Font.DemiBold)
                    color: chip.mine ? Theme.primaryText : Theme.mutedText
                }
            }
        }
    }
}

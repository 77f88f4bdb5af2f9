import QtQuick
import Dunmar.People.Models

// The status mark beside a name: the emoji of the account's public card, or
// of the preview pair while one is given.
Item {
    id: badge
    property string account
    property real size: 24
    property bool previewing: false
    property string previewEmoji
    implicitWidth: model.emoji !== "" ? size : 0
    implicitHeight: size

    StatusBadgeModel {
        id: model
        account: badge.account
        previewing: badge.previewing
        previewEmoji: badge.previewEmoji
    }

    // Made only while there is a mark: names with a badge fill long lists.
    Loader {
        anchors.centerIn: parent
        active: model.emoji !== ""
        sourceComponent: Text {
            text: model.emoji
            textFormat: Text.PlainText
            font.pixelSize: Math.round(badge.size * 0.8)
            Accessible.ignored: true
        }
    }
}

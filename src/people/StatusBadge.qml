import QtQuick
import Dunmar.Mascot
import Dunmar.People.Models

// The status mark beside a name: the account's sticker, animated, or the
// emoji of its card, or of the preview pair while one is given.
Item {
    id: badge
    property string account
    property real size: 24
    property bool previewing: false
    property string previewEmoji
    property string previewSticker
    readonly property string shownSticker: model.sticker
    readonly property string shownEmoji: model.emoji
    implicitWidth: model.sticker !== "" || model.emoji !== "" ? size : 0
    implicitHeight: size
    // The sticker sits on the baseline of the text beside it.
    baselineOffset: 0.8 * height

    StatusBadgeModel {
        id: model
        account: badge.account
        previewing: badge.previewing
        previewEmoji: badge.previewEmoji
        previewSticker: badge.previewSticker
    }

    // Made only while there is a mark: names with a badge fill long lists.
    Loader {
        anchors.centerIn: parent
        active: model.sticker !== ""
        sourceComponent: StickerView {
            width: badge.size
            height: badge.size
            size: badge.size
            code: model.sticker
            Accessible.role: Accessible.Graphic
            Accessible.name: label
        }
    }
    Loader {
        anchors.centerIn: parent
        active: model.sticker === "" && model.emoji !== ""
        sourceComponent: Text {
            text: model.emoji
            textFormat: Text.PlainText
            font.pixelSize: Math.round(badge.size * 0.74)
            Accessible.role: Accessible.StaticText
            Accessible.name: model.emoji
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Messenger

// "Влево — отмена" at the trailing end of the recording panel: it slides with
// the finger at 0.6 of its way and fades, never below 20 %.
Item {
    id: hint
    property ChatRecordDrag drag: null
    readonly property var shape: ChatRecordShapes.hint(drag ? drag.x : 0)
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        objectName: "cancelHint"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        opacity: hint.shape.opacity
        transform: Translate { x: hint.shape.shift }
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.left"
            size: label.font.pixelSize
            color: ChatRecordLook.muted
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, hint.width - 4 - label.font.pixelSize))
            text: qsTranslate("Dunmar", "Влево — отмена")
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font: Theme.font(13.5)
            color: ChatRecordLook.muted
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.floor(13.5 * 0.75)
        }
    }
}

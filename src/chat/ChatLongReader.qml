import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Messenger

// A long message whole: its pieces in a list that lays out only what shows,
// scrolled by the wheel, the scroll bar, the arrows, the Page keys, Home and End;
// the cover's own button and Escape close it.
Item {
    id: sheet
    required property string text
    signal dismiss()
    Component.onCompleted: pieces.forceActiveFocus()

    Item {
        id: head
        x: 20; y: 22 + 30
        width: sheet.width - 40
        height: 30
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTranslate("Dunmar", "Сообщение")
            font: Theme.font(22, Font.Medium)
            color: Theme.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
    Rectangle {
        x: 20
        y: head.y + head.height + 12
        width: sheet.width - 40
        height: Math.max(80, sheet.height - y - 16)
        radius: 16
        color: Theme.controlSurface
        ListView {
            id: pieces
            objectName: "readerPieces"
            anchors.fill: parent
            anchors.margins: 14
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            activeFocusOnTab: true
            model: ChatLongText.pieces(sheet.text)
            Accessible.role: Accessible.List
            Accessible.name: qsTranslate("Dunmar", "Текст сообщения")
            delegate: Text {
                required property string modelData
                width: pieces.width - 12
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.font(16)
                color: Theme.primaryText
            }
            T.ScrollBar.vertical: ThinScrollBar { policy: T.ScrollBar.AsNeeded }
            Keys.onPressed: event => {
                const page = Math.max(40, height - 40)
                const step = event.key === Qt.Key_Down ? 40 : event.key === Qt.Key_Up ? -40
                           : event.key === Qt.Key_PageDown || event.key === Qt.Key_Space ? page
                           : event.key === Qt.Key_PageUp ? -page : 0
                if (event.key === Qt.Key_Home) {
                    positionViewAtBeginning()
                } else if (event.key === Qt.Key_End) {
                    positionViewAtEnd()
                } else if (step !== 0) {
                    contentY = Math.max(originY, Math.min(contentY + step, originY + contentHeight - height))
                } else {
                    return
                }
                event.accepted = true
            }
        }
    }
}

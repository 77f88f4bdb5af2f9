import QtQuick
import Dunmar.Kit
import Dunmar.People.Models

// A one-line hint card: an info symbol beside the text. Set `text` to show
// it (it slides in from the top edge and fades in), empty it to hide it.
Item {
    id: hint
    objectName: "mascotHint"
    property string text
    property string shownText // kept while the card leaves
    readonly property bool shown: text !== ""
    onTextChanged: if (text !== "") shownText = text

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight
    clip: true
    visible: card.opacity > 0.01

    Rectangle {
        id: card
        width: hint.width
        implicitWidth: line.implicitWidth + 28
        implicitHeight: line.implicitHeight + 20
        height: implicitHeight
        radius: 14
        color: PeopleLook.card
        border.width: 1
        border.color: Qt.rgba(PeopleLook.accent.r, PeopleLook.accent.g, PeopleLook.accent.b, 0.35)
        opacity: hint.shown ? 1 : 0
        y: hint.shown || ViewEnvironment.reduceMotion ? 0 : -height
        Behavior on opacity { MotionAnimation { motion: Theme.quickEase } }
        Behavior on y { MotionAnimation { motion: Theme.quickEase } }
        Accessible.role: Accessible.StaticText
        Accessible.name: hint.shownText

        Row {
            id: line
            x: 14
            width: card.width - 28
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Symbol { id: mark; name: "info.circle.fill"; size: 15; color: PeopleLook.accent; anchors.verticalCenter: parent.verticalCenter }
            Text {
                width: line.width - mark.width - 8
                text: hint.shownText
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: PeopleLook.bodyText
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}

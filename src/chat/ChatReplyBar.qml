import QtQuick
import Dunmar.Kit

// Over the composer while the next message answers one: the icon, a stripe,
// "Ответ: …" or "Цитата: …" with the answered text (a quote in guillemets),
// and "Не отвечать".
Item {
    id: bar
    property string title
    property string text
    property bool quote: false
    signal close()

    // As tall as its two lines need, descenders included, never less than 34.
    readonly property real lineHeight: Math.max(34, lines.implicitHeight + 4)
    implicitHeight: lineHeight + 8 + 4

    Row {
        x: 16; y: 8
        width: bar.width - 32
        height: bar.lineHeight
        spacing: 10
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            name: bar.quote ? "text.quote" : "arrowshape.turn.up.left.fill"
            size: 14
            bold: true
            color: Theme.accentText
        }
        Rectangle { width: 3; height: parent.height; radius: 1.5; color: Theme.accent }
        Column {
            id: lines
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 22 - 3 - 28 - 30
            spacing: 2
            Text {
                objectName: "replyBarTitle"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                text: bar.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.font(12.5, Font.DemiBold)
                color: Theme.accentText
            }
            Text {
                objectName: "replyBarText"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                text: bar.quote ? "«" + bar.text + "»" : bar.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.font(13)
                color: Theme.mutedText
            }
        }
        TextButton {
            objectName: "replyBarClose"
            anchors.verticalCenter: parent.verticalCenter
            width: 28; height: 28
            leftPadding: 0; rightPadding: 0; topPadding: 0; bottomPadding: 0
            text: qsTranslate("Dunmar", "Не отвечать")
            background: Rectangle { radius: 14; color: Theme.controlSurface }
            contentItem: Symbol { name: "xmark"; size: 11; bold: true; color: Theme.mutedText }
            onClicked: bar.close()
        }
    }
}

import QtQuick
import QtQuick.Window

// Shown by a start whose home another program holds (a second session of the
// same user): the one thing it does before it ends, writing nothing.
Window {
    id: window
    objectName: "homeTakenWindow"
    width: 460
    height: 150
    visible: true
    title: qsTranslate("Dunmar", "Дунмар")
    color: "#1c1c1e"

    Text {
        id: message
        x: 24
        y: 28
        width: parent.width - 48
        text: qsTranslate("Dunmar", "Дунмар уже открыт в другом сеансе")
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: 17
        color: "#f2f2f7"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle {
        id: closeButton
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        width: closeLabel.implicitWidth + 32
        height: 36
        radius: 10
        color: closeArea.pressed ? "#0a64d8" : "#0a84ff"
        Accessible.role: Accessible.Button
        Accessible.name: closeLabel.text
        Accessible.onPressAction: window.close()

        Text {
            id: closeLabel
            anchors.centerIn: parent
            text: qsTranslate("Dunmar", "Закрыть")
            textFormat: Text.PlainText
            font.pixelSize: 15
            color: "white"
        }
        MouseArea {
            id: closeArea
            anchors.fill: parent
            onClicked: window.close()
        }
    }
}

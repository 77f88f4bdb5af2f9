import QtQuick
import Dunmar.Kit

// The phone-book contact attached to a dossier: its name, phone and e-mail,
// and "Открепить", which runs the caller's `detach`.
Rectangle {
    id: row
    property string title        // the name, or "Контакт"
    property string details      // phone and e-mail; empty: no line
    signal detach()
    radius: 16
    color: Theme.controlSurface
    implicitHeight: line.implicitHeight + 24
    implicitWidth: 320

    Row {
        id: line
        x: 12
        width: row.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "person.fill"
            size: 26
            color: Theme.accentText
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: line.width - 26 - detachButton.width - 24
            spacing: 2
            Text {
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.weight: Font.Medium
                font.pixelSize: Math.round(14.5)
                color: Theme.primaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                visible: row.details !== ""
                width: parent.width
                text: row.details
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.monoFamily
                font.pixelSize: Math.round(11.5)
                color: Theme.mutedText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        CardButton {
            id: detachButton
            objectName: "contactDetach"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTranslate("Dunmar", "Открепить")
            radius: 15
            onClicked: row.detach()
            contentItem: Rectangle {
                implicitWidth: detachLabel.implicitWidth + 20
                implicitHeight: 30
                radius: 15
                color: Theme.deepSurface
                Text {
                    id: detachLabel
                    anchors.centerIn: parent
                    text: detachButton.text
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.weight: Font.Medium
                    font.pixelSize: Math.round(12.5)
                    color: Theme.secondaryText
                }
            }
        }
    }
}

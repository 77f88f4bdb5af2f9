import QtQuick
import Dunmar.Kit
import Dunmar.Model

// The lasting line of a file that cannot be written: up while the app model
// says so, gone once a save lands.
Rectangle {
    id: banner
    objectName: "saveTrouble"
    readonly property string text: AppModel.saveTrouble
    visible: text !== ""
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    width: Math.min(row.implicitWidth + 32, parent ? parent.width - 40 : row.implicitWidth + 32)
    height: row.implicitHeight + 18
    radius: height / 2
    color: Theme.controlSurface
    border.width: 1
    border.color: Theme.border

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 9
        Symbol {
            name: "exclamationmark.triangle"
            size: 14
            font.weight: Font.DemiBold
            color: Theme.warningText
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: banner.text
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Medium
            color: Theme.warningText
            elide: Text.ElideRight
            width: Math.min(implicitWidth, banner.parent ? banner.parent.width - 40 - 32 - 23 : implicitWidth)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}

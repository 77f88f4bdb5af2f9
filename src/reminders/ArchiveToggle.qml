import QtQuick
import Dunmar.Reminders.Models
import Dunmar.Kit

// The one-line button that folds and unfolds the archive of the day.
Item {
    id: toggle
    property string label
    property bool open: false
    signal flipped()
    implicitHeight: line.implicitHeight + 16
    implicitWidth: line.implicitWidth
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: toggle.label
    Accessible.onPressAction: toggle.flipped()
    Keys.onSpacePressed: toggle.flipped()
    Keys.onReturnPressed: toggle.flipped()
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "transparent"
        visible: toggle.activeFocus
        border.width: 2
        border.color: RemindersLook.accent
    }

    Row {
        id: line
        anchors.centerIn: parent
        spacing: 8
        Symbol { name: "archivebox"; size: 13; color: RemindersLook.mutedText; anchors.verticalCenter: parent.verticalCenter }
        Text {
            text: toggle.label
            textFormat: Text.PlainText
            color: RemindersLook.mutedText
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
        Symbol {
            name: "chevron.down"; size: 14; color: RemindersLook.mutedText
            anchors.verticalCenter: parent.verticalCenter
            rotation: toggle.open ? 180 : 0
            Behavior on rotation { SpringAnimation { spring: 4; damping: 0.4 } }
        }
    }
    MouseArea { anchors.fill: parent; onClicked: toggle.flipped() }
}

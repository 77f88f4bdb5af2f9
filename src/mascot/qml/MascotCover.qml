import QtQuick
import QtQuick.Controls
import Dunmar.Kit
import Dunmar.Mascot

// A full-window page over the screen with a close bar. Its content lies in a
// cover layer, so the mascots beneath pause while it is shown.
Item {
    id: cover
    property bool shown: false
    property Component content
    signal closeRequested()

    parent: Overlay.overlay ? Overlay.overlay : cover.parent
    anchors.fill: parent
    visible: shown
    z: 100

    CoverLayer {
        anchors.fill: parent
        visible: cover.shown
        Rectangle { anchors.fill: parent; color: MascotColors.page }
        MouseArea { anchors.fill: parent } // nothing beneath takes taps
        Item {
            id: bar
            anchors { left: parent.left; right: parent.right; top: parent.top }
            anchors.leftMargin: 18; anchors.rightMargin: 18; anchors.topMargin: 14
            height: 30
            Text {
                id: close
                text: "✕  " + qsTranslate("Dunmar", "Закрыть")
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: MascotColors.textSecondary
                anchors.verticalCenter: parent.verticalCenter
                MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: cover.closeRequested() }
            }
            Shortcut { sequence: StandardKey.Cancel; enabled: cover.shown; onActivated: cover.closeRequested() }
        }
        Loader {
            anchors { top: bar.bottom; topMargin: 4; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
            width: Math.min(parent.width, 900)
            active: cover.shown
            sourceComponent: cover.content
        }
    }
}

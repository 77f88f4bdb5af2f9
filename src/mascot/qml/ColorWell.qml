import QtQuick
import QtQuick.Controls
import Dunmar.Kit

// A colour button that opens a grid of colours to pick from.
Item {
    id: well
    property color color
    signal picked(color color)
    implicitWidth: 30
    implicitHeight: 30

    Rectangle {
        anchors.centerIn: parent
        width: 26; height: 26; radius: 13
        color: well.color
        border.width: 2
        border.color: Theme.border
    }
    MouseArea { anchors.fill: parent; onClicked: popup.open() }

    Popup {
        id: popup
        y: well.height + 6
        x: Math.min(0, -width + well.width)
        padding: 10
        background: Rectangle { color: Theme.controlSurface; radius: 12; border.color: Theme.border }
        Grid {
            columns: 12
            spacing: 4
            Repeater {
                model: 12 * 5
                Rectangle {
                    readonly property int hue: index % 12
                    readonly property int row: Math.floor(index / 12)
                    readonly property color swatch: row === 4
                        ? Qt.hsva(0, 0, 1 - hue / 11, 1)
                        : Qt.hsva(hue / 12, [0.35, 0.55, 0.75, 0.9][row], [1, 0.95, 0.9, 0.75][row], 1)
                    width: 20; height: 20; radius: 10
                    color: swatch
                    MouseArea {
                        anchors.fill: parent
                        onClicked: { well.picked(parent.swatch); popup.close() }
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Shapes
import Dunmar.Kit
import Dunmar.Messenger

// The record button's one-line hint: a dark bubble with a small arrow that
// points down `arrowInset` from its trailing edge. It takes no input; no text
// hides it (with a fade and a scale towards its bottom trailing corner).
Item {
    id: tip
    property string text: ""
    property real arrowInset: 27
    property string shown: ""
    implicitWidth: label.implicitWidth + 28
    implicitHeight: label.implicitHeight + 20
    width: implicitWidth; height: implicitHeight
    transformOrigin: Item.BottomRight
    readonly property real appear: text !== "" ? 1 : 0
    opacity: appear
    scale: 0.85 + 0.15 * appear
    visible: opacity > 0
    onTextChanged: if (text !== "") shown = text
    Component.onCompleted: shown = text
    Behavior on opacity { MotionAnimation { motion: Theme.quickEase } }
    Behavior on scale { MotionAnimation { motion: Theme.quickEase } }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.86)
    }
    // The arrow below the bubble.
    Shape {
        id: arrow
        objectName: "recordTooltipArrow"
        readonly property var corners: ChatRecordShapes.tooltipArrow(tip.width, tip.height, tip.arrowInset)
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            fillColor: Qt.rgba(0, 0, 0, 0.86)
            PathPolyline { path: arrow.corners }
        }
    }
    Text {
        id: label
        objectName: "recordTooltipText"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        x: 14; y: 10
        text: tip.shown
        textFormat: Text.PlainText
        font: Theme.font(13.5, Font.Medium)
        color: "white"
        horizontalAlignment: Text.AlignLeft
    }
}

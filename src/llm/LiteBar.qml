import QtQuick

// The capsule progress bar: the filled part never narrower than its height.
Item {
    id: bar
    property real value: 0
    readonly property real shown: Math.max(0, Math.min(1, value))
    LitePalette { id: colours }
    implicitHeight: 8
    Rectangle {
        width: bar.width
        height: 8
        anchors.verticalCenter: parent.verticalCenter
        radius: 4
        color: colours.hairline
    }
    Rectangle {
        objectName: "liteBarFill"
        width: Math.max(bar.width * bar.shown, 8)
        height: 8
        anchors.verticalCenter: parent.verticalCenter
        radius: 4
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: colours.accentDeep }
            GradientStop { position: 1; color: colours.accentFill }
        }
        Behavior on width { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Llm

// The pill over the tab screen while the on-device model downloads; a tap
// opens the settings screen on the model's page. It slides open and fades
// in; it takes no room otherwise.
Item {
    id: pill
    required property QtObject app
    objectName: "liteProgressPill"
    LitePanelState { id: decide; lite: app.lite; unmetered: app.wifi.unmetered; navigation: app.nav }
    LitePalette { id: colours }
    readonly property bool shown: decide.pillShown
    implicitHeight: shown ? button.implicitHeight + 6 : 0
    clip: true
    Behavior on implicitHeight { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }

    LiteButton {
        id: button
        objectName: "liteProgressButton"
        x: 16
        width: pill.width - 32
        // Shown and hidden (not moved out of sight), so assistive tools see it come and go.
        visible: pill.shown
        opacity: pill.shown ? 1 : 0
        text: decide.pillHeadline
        Behavior on opacity { NumberAnimation { duration: 250 } }
        onClicked: decide.openPanel()
        contentItem: Rectangle {
            implicitHeight: content.implicitHeight + 18
            radius: 14
            color: colours.card
            Row {
                id: content
                x: 12; y: 9
                width: parent.width - 24
                spacing: 10
                Symbol { name: "arrow.down.circle"; size: 14; color: colours.accent; anchors.verticalCenter: parent.verticalCenter }
                Column {
                    width: parent.width - 24
                    spacing: 5
                    Item {
                        width: parent.width
                        height: headline.implicitHeight
                        LiteText {
                            id: headline
                            text: decide.pillHeadline
                            size: 12.5
                            font.weight: Font.Medium
                            color: colours.text
                        }
                        LiteText {
                            objectName: "litePillPercent"
                            anchors.right: parent.right
                            text: decide.percentText
                            font.family: Theme.monoFamily
                            size: 12
                            color: colours.accentLight
                        }
                    }
                    Item {
                        width: parent.width
                        height: 4
                        LiteBar { width: parent.width; anchors.verticalCenter: parent.verticalCenter; value: decide.fraction }
                    }
                }
            }
        }
    }
}

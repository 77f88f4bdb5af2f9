import QtQuick
import Dunmar.Kit
import Dunmar.Desktop
import Dunmar.Settings.Models

// The sync card: whether the devices share their data, the switch, how the
// last pass went; a tap on the header asks for a pass. While signed in with
// device sync on it carries the vault card.
Rectangle {
    id: card
    required property QtObject app
    objectName: "syncCard"
    readonly property alias model: decide
    implicitHeight: column.implicitHeight + 28
    radius: 18
    color: Theme.plain ? Qt.rgba(20 / 255, 27 / 255, 42 / 255, 1) : Qt.rgba(27 / 255, 29 / 255, 41 / 255, 1)

    SyncCardModel { id: decide; engine: card.app.sync; cloud: card.app.cloud }

    Column {
        id: column
        x: 14; y: 14
        width: parent.width - 28

        Item {
            width: parent.width
            height: Math.max(38, texts.implicitHeight)

            DeskButton {
                id: header
                objectName: "syncHeader"
                anchors { left: parent.left; right: toggle.left; rightMargin: 6; top: parent.top; bottom: parent.bottom }
                text: decide.title
                Accessible.description: decide.statusText
                ringRadius: 12
                onClicked: decide.syncNow()
                contentItem: Item {}
            }
            Rectangle {
                id: badge
                width: 38; height: 38; radius: 19
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.plain ? Qt.rgba(24 / 255, 36 / 255, 65 / 255, 1) : Qt.rgba(43 / 255, 39 / 255, 65 / 255, 1)
                Symbol {
                    anchors.centerIn: parent
                    name: "arrow.triangle.2.circlepath"
                    size: 17
                    color: Theme.plain ? Qt.rgba(136 / 255, 168 / 255, 236 / 255, 1) : Qt.rgba(181 / 255, 171 / 255, 252 / 255, 1)
                }
                RotationAnimation on rotation {
                    running: decide.syncing
                    from: 0; to: 360; duration: 1000
                    loops: Animation.Infinite
                    onRunningChanged: if (!running) badge.rotation = 0
                }
            }
            Column {
                id: texts
                anchors { left: badge.right; leftMargin: 12; right: toggle.left; rightMargin: 6; verticalCenter: parent.verticalCenter }
                spacing: 2
                Text {
                    width: parent.width
                    text: decide.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Medium
                    color: Theme.plain ? Qt.rgba(232 / 255, 236 / 255, 243 / 255, 1) : Qt.rgba(233 / 255, 233 / 255, 237 / 255, 1)
                }
                Text {
                    objectName: "syncStatus"
                    width: parent.width
                    text: decide.statusText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.plain ? Qt.rgba(134 / 255, 145 / 255, 166 / 255, 1) : Qt.rgba(147 / 255, 151 / 255, 171 / 255, 1)
                }
            }
            ToggleSwitch {
                id: toggle
                objectName: "syncSwitch"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                Accessible.name: decide.title
                checked: decide.devicesEnabled
                enabled: decide.signedIn
                fill: Theme.plain ? Qt.rgba(92 / 255, 134 / 255, 216 / 255, 1) : Qt.rgba(145 / 255, 132 / 255, 217 / 255, 1)
                onToggled: {
                    decide.setDevicesEnabled(checked)
                    checked = Qt.binding(() => decide.devicesEnabled)
                }
            }
        }

        // Made anew each time it shows, so its state starts afresh.
        Loader {
            width: parent.width
            active: decide.vaultShown
            visible: active
            sourceComponent: Column {
                Item {
                    width: parent.width
                    height: 25
                    Rectangle {
                        x: 50; y: 12
                        width: parent.width - 50; height: 1
                        color: Theme.plain ? Qt.rgba(220 / 255, 230 / 255, 251 / 255, 1) : Qt.rgba(233 / 255, 233 / 255, 237 / 255, 1)
                        opacity: 0.06
                    }
                }
                VaultCard {
                    width: parent.width
                    cloud: card.app.cloud
                    engine: card.app.sync
                }
            }
        }
    }
}

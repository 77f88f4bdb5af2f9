import QtQuick
import Dunmar.Kit
import Dunmar.Plans.Models

// The call recording card on the plans tab: its switch records the other
// side of a call with the meeting; while the permission to hear the
// machine's sound is missing, a block says so and opens the settings.
Rectangle {
    id: card
    objectName: "callModeCard"
    required property QtObject capture
    readonly property color iconColor: Theme.plain ? Qt.rgba(185 / 255, 204 / 255, 244 / 255, 1) : Qt.rgba(210 / 255, 206 / 255, 253 / 255, 1)
    readonly property color tileColor: Theme.plain ? Qt.rgba(5 / 255, 6 / 255, 8 / 255, 1) : Qt.rgba(6 / 255, 7 / 255, 11 / 255, 1)
    readonly property color titleColor: Theme.plain ? Qt.rgba(232 / 255, 236 / 255, 243 / 255, 1) : Qt.rgba(233 / 255, 233 / 255, 237 / 255, 1)
    readonly property color detailColor: Theme.plain ? Qt.rgba(103 / 255, 113 / 255, 135 / 255, 1) : Qt.rgba(117 / 255, 121 / 255, 140 / 255, 1)
    readonly property color explanationColor: Theme.plain ? Qt.rgba(134 / 255, 145 / 255, 166 / 255, 1) : Qt.rgba(147 / 255, 151 / 255, 171 / 255, 1)
    readonly property color buttonTextColor: Theme.plain ? Qt.rgba(227 / 255, 174 / 255, 114 / 255, 1) : Qt.rgba(242 / 255, 184 / 255, 128 / 255, 1)
    readonly property color buttonColor: Theme.plain ? Qt.rgba(35 / 255, 44 / 255, 61 / 255, 1) : Qt.rgba(41 / 255, 43 / 255, 49 / 255, 1)
    implicitHeight: column.implicitHeight + 24
    radius: 18
    color: Theme.plain ? Qt.rgba(20 / 255, 27 / 255, 42 / 255, 1) : Qt.rgba(27 / 255, 29 / 255, 41 / 255, 1)

    CallModeCardModel {
        id: mode
        capture: card.capture
    }
    Component.onCompleted: mode.shown()
    onVisibleChanged: if (visible) mode.shown()

    Column {
        id: column
        x: 12; y: 12
        width: parent.width - 24
        spacing: 0

        DunmarSwitch {
            id: toggle
            objectName: "callModeSwitch"
            width: parent.width
            accessibleName: qsTranslate("Dunmar", "Созвон: записывать и собеседников")
            checked: mode.on
            onToggled: {
                mode.setOn(checked)
                checked = Qt.binding(() => mode.on)
            }
            Row {
                width: parent.width
                spacing: 10
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 34; height: 34; radius: 10
                    color: card.tileColor
                    Symbol { anchors.centerIn: parent; name: "video.fill"; size: 13; color: card.iconColor }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 44
                    spacing: 1
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: qsTranslate("Dunmar", "Созвон: записывать и собеседников")
                        textFormat: Text.PlainText
                        font: Theme.font(14.5, Font.Medium)
                        color: card.titleColor
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: qsTranslate("Dunmar", "Zoom, Meet, Телемост, Telegram — ваш голос и голоса собеседников")
                        textFormat: Text.PlainText
                        font: Theme.font(11.5)
                        color: card.detailColor
                    }
                }
            }
        }

        Item {
            id: permission
            objectName: "callModePermission"
            width: parent.width
            visible: opacity > 0
            height: visible ? block.implicitHeight + 12 : 0
            opacity: mode.asksPermission ? 1 : 0
            Behavior on opacity { MotionAnimation { motion: Curves.easeOut(0.25) } }
            Column {
                id: block
                y: 12 + (mode.asksPermission ? 0 : 4)
                Behavior on y { MotionAnimation { motion: Curves.easeOut(0.25) } }
                width: parent.width
                spacing: 10
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    objectName: "callModePermissionText"
                    text: mode.permissionText
                    textFormat: Text.PlainText
                    font: Theme.font(12.5)
                    lineHeightMode: Text.FixedHeight
                    lineHeight: font.pixelSize * 1.2 + 2
                    color: card.explanationColor
                }
                PressButton {
                    id: settingsButton
                    objectName: "callModeSettings"
                    focusPolicy: Qt.StrongFocus
                    visible: !mode.bridgeMissing
                    enabled: mode.asksPermission && !mode.bridgeMissing
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTranslate("Dunmar", "Открыть Системные настройки")
                    onClicked: mode.openSettings()
                    Keys.onReturnPressed: mode.openSettings()
                    Keys.onSpacePressed: mode.openSettings()
                    contentItem: Rectangle {
                        implicitWidth: settingsRow.implicitWidth + 24
                        implicitHeight: 32
                        radius: 10
                        color: card.buttonColor
                        border.width: settingsButton.activeFocus ? 2 : 0
                        border.color: Theme.accent
                        Row {
                            id: settingsRow
                            anchors.centerIn: parent
                            spacing: 6
                            Symbol { anchors.verticalCenter: parent.verticalCenter; name: "gearshape"; size: 13; color: card.buttonTextColor }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTranslate("Dunmar", "Открыть Системные настройки")
                                textFormat: Text.PlainText
                                font: Theme.font(13, Font.Medium)
                                color: card.buttonTextColor
                            }
                        }
                    }
                }
            }
        }
    }
}

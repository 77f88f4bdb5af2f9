import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Calls
import Dunmar.People

// The full call screen of a voice call: the top bar, the avatar with the name
// and status, and the controls; the security card over it while open.
// Escape closes the card and never ends the call.
ModalLayer {
    id: screen
    objectName: "callScreen"
    property CallScreenModel model
    property bool codeInfo: false
    up: visible
    onVisibleChanged: codeInfo = false
    onCancelled: codeInfo = false
    onUpChanged: if (up) firstControl().forceActiveFocus(Qt.TabFocusReason)
    Component.onCompleted: if (up) firstControl().forceActiveFocus(Qt.TabFocusReason)
    // The answered call's controls replace the ringing ones: the focus goes with them.
    readonly property bool ringingIn: model ? model.incoming : false
    onRingingInChanged: if (up) firstControl().forceActiveFocus(Qt.TabFocusReason)
    function firstControl() {
        return model && model.incoming ? acceptButton : model && model.showsMinimize ? minimizeButton : badge
    }

    readonly property color ink: Theme.plain ? "#E8ECF3" : "#E9E9ED"
    readonly property color mutedInk: Theme.plain ? "#8691A6" : "#9397AB"
    readonly property color coral: Theme.plain ? "#D9705F" : "#D97A6C"
    readonly property color mint: Theme.plain ? "#7FC79B" : "#8FD1A4"

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.plain ? "#182441" : "#2B2741" }
            GradientStop { position: 1; color: Theme.plain ? "#080C15" : "#0F101A" }
        }
    }

    Item {
        id: chrome
        anchors { fill: parent; leftMargin: 20; rightMargin: 20; topMargin: 8; bottomMargin: 24 }
        Item {
            id: topBar
            anchors { left: parent.left; right: parent.right; top: parent.top }
            anchors.leftMargin: Math.max(0, (parent.width - 620) / 2)
            anchors.rightMargin: anchors.leftMargin
            height: 40
            T.AbstractButton {
                id: minimizeButton
                objectName: "callMinimize"
                visible: screen.model && screen.model.showsMinimize
                anchors.verticalCenter: parent.verticalCenter
                width: 38; height: 38
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTranslate("Dunmar", "Свернуть звонок")
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: screen.model.minimize()
                background: Rectangle {
                    radius: 19
                    color: Qt.rgba(1, 1, 1, 0.1)
                    border.width: minimizeButton.visualFocus ? 2 : 0
                    border.color: Theme.accent
                }
                contentItem: Symbol { name: "chevron.down"; size: 16; bold: true; color: screen.ink }
            }
            T.AbstractButton {
                id: badge
                objectName: "callSecurityBadge"
                anchors.centerIn: parent
                height: 30
                width: badgeRow.implicitWidth + 24
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTranslate("Dunmar", "Сквозное шифрование")
                Accessible.description: badgeText.text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: {
                    screen.codeInfo = true
                    card.focusClose()
                }
                readonly property color badgeInk: Theme.plain ? "#CDD5E3" : "#CFD3E5"
                background: Rectangle {
                    radius: 15
                    color: Qt.rgba(1, 1, 1, 0.1)
                    border.width: badge.visualFocus ? 2 : 0
                    border.color: Theme.accent
                }
                contentItem: Item {
                    Row {
                        id: badgeRow
                        anchors.centerIn: parent
                        spacing: 6
                        Symbol { anchors.verticalCenter: parent.verticalCenter; name: "lock.fill"; size: 11; bold: true; color: badge.badgeInk }
                        Text {
                            id: badgeText
                            anchors.verticalCenter: parent.verticalCenter
                            text: screen.model ? screen.model.badgeText : ""
                            textFormat: Text.PlainText
                            font: screen.model && screen.model.hasCode ? Qt.font({ pixelSize: 14 }) : Theme.font(12.5, Font.Medium)
                            color: badge.badgeInk
                        }
                    }
                }
            }
            Rectangle {
                visible: screen.model && screen.model.recorded
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                height: 30; radius: 15
                width: recRow.implicitWidth + 20
                color: Qt.rgba(screen.coral.r, screen.coral.g, screen.coral.b, 0.18)
                Row {
                    id: recRow
                    anchors.centerIn: parent
                    spacing: 5
                    Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 8; height: 8; radius: 4; color: screen.coral }
                    Text {
                        text: qsTranslate("Dunmar", "Запись")
                        textFormat: Text.PlainText
                        font: Theme.font(12.5, Font.DemiBold)
                        color: Theme.plain ? "#E89383" : "#EBA497"
                    }
                }
            }
        }

        Column {
            id: centre
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -20
            width: Math.min(parent.width, 620)
            spacing: 14
            CallAvatar {
                objectName: "callAvatar"
                anchors.horizontalCenter: parent.horizontalCenter
                size: 150
                initial: screen.model ? screen.model.avatarInitial : ""
                ringing: screen.model ? screen.model.ringing : false
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                Text {
                    objectName: "callName"
                    width: Math.min(implicitWidth, centre.width - (peerBadge.visible ? 36 : 0))
                    horizontalAlignment: Text.AlignHCenter
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    text: screen.model ? screen.model.displayName : ""
                    textFormat: Text.PlainText
                    font: Theme.font(26, Font.Medium)
                    color: screen.ink
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                StatusBadge {
                    id: peerBadge
                    visible: account !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    account: screen.model ? screen.model.peerAccount : ""
                    size: 30
                }
            }
            Text {
                objectName: "callStatus"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: screen.model ? screen.model.statusText : ""
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 15
                color: screen.mutedInk
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                objectName: "callPeerMuted"
                visible: screen.model && screen.model.peerMuted
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                readonly property color faint: Theme.plain ? "#677187" : "#75798C"
                Symbol { anchors.verticalCenter: parent.verticalCenter; name: "mic.slash.fill"; size: 12.5; color: parent.faint }
                Text {
                    text: qsTranslate("Dunmar", "Микрофон собеседника выключен")
                    textFormat: Text.PlainText
                    font: Theme.font(12.5)
                    color: parent.faint
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        Row {
            id: controlBar
            visible: screen.model && screen.model.showsControlBar
            anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
            spacing: 22
            CallControl {
                objectName: "callMicrophone"
                symbol: screen.model ? screen.model.micIcon : "mic.fill"
                label: qsTranslate("Dunmar", "Микрофон")
                on: screen.model ? screen.model.muted : false
                Accessible.checkable: true
                Accessible.checked: on
                onClicked: screen.model.toggleMute()
            }
            CallControl {
                objectName: "callHangUp"
                symbol: "phone.down.fill"
                label: qsTranslate("Dunmar", "Завершить")
                fill: screen.coral
                onClicked: screen.model.hangUp()
            }
        }

        Row {
            id: incomingControls
            visible: screen.model && screen.model.incoming
            anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
            spacing: 70
            CallControl {
                id: declineButton
                objectName: "callDecline"
                size: 72
                symbol: "phone.down.fill"
                label: qsTranslate("Dunmar", "Отклонить")
                fill: screen.coral
                onClicked: screen.model.decline()
            }
            CallControl {
                id: acceptButton
                objectName: "callAccept"
                size: 72
                symbol: "phone.fill"
                label: qsTranslate("Dunmar", "Принять")
                fill: screen.mint
                onClicked: screen.model.accept()
            }
        }
    }

    CallSecurityCard {
        id: card
        anchors.fill: parent
        model: screen.model
        visible: opacity > 0
        opacity: screen.codeInfo ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
        enabled: screen.codeInfo
        onClose: {
            screen.codeInfo = false
            badge.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    // The choice of what to share, over everything while it is open.
    CallScreenPicker {
        anchors.fill: parent
        picker: screen.model && screen.model.engine ? screen.model.engine.screenPicker : null
    }
}

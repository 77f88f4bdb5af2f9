import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Calls
import Dunmar.People

// The full call screen: the pictures (the other party's over the screen, the
// own in the small tile, or swapped), the top bar, the sharing banner, the
// avatar block, the video overlay or the group grid, the analysis card and the
// controls; the security card over it while open.
// Escape closes the card and never ends the call.
ModalLayer {
    id: screen
    objectName: "callScreen"
    property CallScreenModel model
    property bool codeInfo: false
    up: visible
    onVisibleChanged: {
        codeInfo = false
        if (visible && model)
            model.resetView()
    }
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

    // The tile's frame; every value it depends on announces itself through the model's one change signal.
    readonly property rect pipFrame: model ? (model.pipCorner, model.pipRect(width, height)) : Qt.rect(0, 0, 0, 0)

    CallPipTile {
        id: remoteLayer
        objectName: "callRemoteLayer"
        visible: screen.model && screen.model.remoteVideo
        model: screen.model
        pip: screen.model ? screen.model.localFills : false
        frame: screen.pipFrame
        fullWidth: screen.width
        fullHeight: screen.height
        z: pip ? 3 : 0
        Rectangle {
            anchors.fill: parent
            color: remoteLayer.pip || (screen.model && screen.model.peerSharesScreen) ? "black" : "transparent"
        }
        Loader {
            anchors.fill: parent
            active: remoteLayer.visible
            sourceComponent: screen.model && screen.model.peerSharesScreen && !remoteLayer.pip ? zoomedScreen : plainVideo
        }
        Component {
            id: plainVideo
            VideoView {
                objectName: "callRemoteVideo"
                model: screen.model
                peer: screen.model ? screen.model.soloPeer : null
                onAspectReported: (aspect) => screen.model.remoteAspect = aspect
            }
        }
        Component {
            id: zoomedScreen
            ZoomableScreen {
                VideoView {
                    objectName: "callRemoteVideo"
                    anchors.fill: parent
                    model: screen.model
                    peer: screen.model ? screen.model.soloPeer : null
                    fit: true
                    onAspectReported: (aspect) => screen.model.remoteAspect = aspect
                }
            }
        }
    }
    // Keeps text readable over a camera picture.
    Rectangle {
        anchors.fill: parent
        z: 0.5
        visible: screen.model && ((screen.model.remoteVideo && !screen.model.peerSharesScreen) || screen.model.localFills)
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.45) }
            GradientStop { position: 0.333; color: "transparent" }
            GradientStop { position: 0.667; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.55) }
        }
    }
    CallPipTile {
        id: localLayer
        objectName: "callLocalLayer"
        visible: screen.model && screen.model.showsLocal
        model: screen.model
        pip: screen.model ? !screen.model.localFills : true
        frame: screen.pipFrame
        fullWidth: screen.width
        fullHeight: screen.height
        z: pip ? 3 : 0
        Loader {
            anchors.fill: parent
            active: localLayer.visible
            sourceComponent: LocalVideoView {
                objectName: "callLocalVideo"
                model: screen.model
                onAspectReported: (aspect) => screen.model.localAspect = aspect
            }
        }
    }
    CallPipTile {
        id: placeholderTile
        objectName: "callPlaceholderTile"
        visible: screen.model && screen.model.showsPlaceholderTile
        model: screen.model
        pip: true
        frame: screen.pipFrame
        fullWidth: screen.width
        fullHeight: screen.height
        z: 3
        Rectangle {
            anchors.fill: parent
            radius: 16
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.plain ? "#22325A" : "#423A6A" }
                GradientStop { position: 1; color: Theme.plain ? "#182441" : "#2B2741" }
            }
            Column {
                anchors.centerIn: parent
                width: parent.width - 12
                spacing: 6
                CallAvatar {
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 44
                    initial: screen.model ? screen.model.avatarInitial : ""
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: screen.model ? screen.model.displayName : ""
                    textFormat: Text.PlainText
                    font: Theme.font(11.5, Font.Medium)
                    color: screen.ink
                }
            }
        }
    }
    // While this side shares its screen without its camera: a card in the tile's place, not draggable.
    Rectangle {
        objectName: "callShareCard"
        visible: screen.model && screen.model.showsShareCard
        z: 3
        x: screen.pipFrame.x; y: screen.pipFrame.y
        width: screen.pipFrame.width; height: screen.pipFrame.height
        radius: 16
        color: Theme.plain ? "#141B2A" : "#1B1D29"
        border.width: 1
        border.color: Theme.plain ? Qt.rgba(0x5C / 255, 0x86 / 255, 0xD8 / 255, 0.45) : Qt.rgba(0x91 / 255, 0x84 / 255, 0xD9 / 255, 0.45)
        Column {
            anchors.centerIn: parent
            width: parent.width - 16
            spacing: 6
            Symbol { anchors.horizontalCenter: parent.horizontalCenter; name: "rectangle.on.rectangle"; size: 20; color: Theme.plain ? "#88A8EC" : "#B5ABFC" }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 3
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
                text: qsTranslate("Dunmar", "Вы показываете экран")
                textFormat: Text.PlainText
                font: Theme.font(11.5, Font.Medium)
                color: screen.ink
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Item {
        id: chrome
        z: 1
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
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }

        T.AbstractButton {
            id: stopSharing
            objectName: "callStopSharing"
            visible: screen.model && screen.model.showsShareBanner
            anchors { top: topBar.bottom; topMargin: 10; horizontalCenter: parent.horizontalCenter }
            height: 32
            width: stopRow.implicitWidth + 28
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTranslate("Dunmar", "Остановить показ")
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: screen.model.stopSharing()
            background: Rectangle {
                radius: 16
                color: Qt.rgba(screen.coral.r, screen.coral.g, screen.coral.b, 0.85)
                border.width: stopSharing.visualFocus ? 2 : 0
                border.color: Theme.accent
                scale: stopSharing.down ? 0.94 : 1
            }
            contentItem: Item {
                Row {
                    id: stopRow
                    anchors.centerIn: parent
                    spacing: 7
                    Symbol { anchors.verticalCenter: parent.verticalCenter; name: "rectangle.on.rectangle.slash"; size: 12; bold: true; color: "white" }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTranslate("Dunmar", "Остановить показ")
                        textFormat: Text.PlainText
                        font: Theme.font(13, Font.Medium)
                        color: "white"
                    }
                }
            }
        }

        // Over a one-to-one video: the name, or who shows a screen, the status and the microphone flag.
        Column {
            id: videoOverlay
            objectName: "callVideoOverlay"
            visible: screen.model && screen.model.centreBlock === "video"
            anchors { top: stopSharing.visible ? stopSharing.bottom : topBar.bottom; topMargin: 20; horizontalCenter: parent.horizontalCenter }
            width: Math.min(parent.width, 620)
            spacing: 4
            Rectangle {
                objectName: "callSharesScreen"
                visible: screen.model && screen.model.sharesScreenText !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                height: 30; radius: 15
                width: sharesRow.implicitWidth + 24
                color: Qt.rgba(0, 0, 0, 0.45)
                Row {
                    id: sharesRow
                    anchors.centerIn: parent
                    spacing: 6
                    Symbol { anchors.verticalCenter: parent.verticalCenter; name: "rectangle.on.rectangle"; size: 14.5; color: "white" }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: screen.model ? screen.model.sharesScreenText : ""
                        textFormat: Text.PlainText
                        font: Theme.font(14.5, Font.Medium)
                        color: "white"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
            Text {
                visible: screen.model && screen.model.sharesScreenText === ""
                anchors.horizontalCenter: parent.horizontalCenter
                text: screen.model ? screen.model.displayName : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.font(20, Font.Medium)
                color: "white"
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: screen.model ? screen.model.statusText : ""
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 13
                color: Qt.rgba(1, 1, 1, 0.75)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                visible: screen.model && screen.model.peerMuted
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 2
                spacing: 6
                Symbol { anchors.verticalCenter: parent.verticalCenter; name: "mic.slash.fill"; size: 12; color: Qt.rgba(1, 1, 1, 0.7) }
                Text {
                    text: qsTranslate("Dunmar", "Микрофон собеседника выключен")
                    textFormat: Text.PlainText
                    font: Theme.font(12)
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
            }
        }

        // A group call: its title, status and up to four tiles in two columns.
        Column {
            id: groupBlock
            objectName: "callGroupBlock"
            visible: screen.model && screen.model.centreBlock === "group"
            anchors { top: stopSharing.visible ? stopSharing.bottom : topBar.bottom; topMargin: 16; horizontalCenter: parent.horizontalCenter }
            width: Math.min(parent.width, 620)
            spacing: 14
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: screen.model ? screen.model.title : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.font(20, Font.Medium)
                color: screen.ink
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: screen.model ? screen.model.statusText : ""
                textFormat: Text.PlainText
                font.family: Theme.monoFamily
                font.pixelSize: 14
                color: screen.mutedInk
            }
            Grid {
                id: grid
                anchors.horizontalCenter: parent.horizontalCenter
                columns: 2
                spacing: 10
                // Cells kept at 0.8 width to height within the room left above the controls.
                readonly property real room: chrome.height - groupBlock.y - 90 - analysisCard.height - controlBar.height - 40
                readonly property real cellWidth: Math.max(40, Math.min((groupBlock.width - 10) / 2, (room - 10) / 2 * 0.8))
                Repeater {
                    model: screen.model ? screen.model.gridPeers : []
                    CallTile {
                        required property var modelData
                        width: grid.cellWidth
                        height: grid.cellWidth / 0.8
                        model: screen.model
                        peer: modelData
                    }
                }
            }
        }

        Column {
            id: centre
            visible: screen.model && screen.model.centreBlock === "audio"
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
            Text {
                objectName: "callPeerRecords"
                visible: screen.model && screen.model.peerRecordsFlag
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTranslate("Dunmar", "Собеседник записывает звонок для разбора")
                textFormat: Text.PlainText
                font: Theme.font(12.5)
                color: Theme.plain ? "#E89383" : "#EBA497"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        CallAnalysisCard {
            id: analysisCard
            visible: screen.model && screen.model.showsAnalysisCard
            anchors { bottom: controlBar.top; bottomMargin: 18; horizontalCenter: parent.horizontalCenter }
            width: Math.min(parent.width, 620)
            model: screen.model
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
                objectName: "callCamera"
                symbol: screen.model ? screen.model.cameraIcon : "video.slash.fill"
                label: qsTranslate("Dunmar", "Камера")
                on: screen.model ? screen.model.cameraOn : false
                Accessible.checkable: true
                Accessible.checked: on
                onClicked: screen.model.toggleCamera()
            }
            CallControl {
                objectName: "callScreenShare"
                symbol: screen.model ? screen.model.screenIcon : "rectangle.on.rectangle"
                label: qsTranslate("Dunmar", "Экран")
                on: screen.model ? screen.model.screenOn : false
                enabled: screen.model ? screen.model.screenEnabled : false
                opacity: enabled ? 1 : 0.45
                Accessible.checkable: true
                Accessible.checked: on
                onClicked: screen.model.toggleScreenShare()
            }
            CallControl {
                objectName: "callHangUp"
                symbol: "phone.down.fill"
                label: qsTranslate("Dunmar", "Завершить")
                fill: screen.coral
                onClicked: screen.model.hangUp()
            }
        }

        Column {
            id: incomingControls
            visible: screen.model && screen.model.incoming
            anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
            spacing: 18
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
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
                    symbol: screen.model ? screen.model.acceptIcon : "phone.fill"
                    label: qsTranslate("Dunmar", "Принять")
                    fill: screen.mint
                    onClicked: screen.model.accept()
                }
            }
            T.AbstractButton {
                id: noVideoButton
                objectName: "callAnswerWithoutVideo"
                visible: screen.model && screen.model.showsAnswerWithoutVideo
                anchors.horizontalCenter: parent.horizontalCenter
                width: noVideoText.implicitWidth + 16
                height: noVideoText.implicitHeight + 8
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: noVideoText.text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: screen.model.acceptWithoutVideo()
                background: Rectangle {
                    radius: 8
                    color: "transparent"
                    border.width: noVideoButton.visualFocus ? 2 : 0
                    border.color: Theme.accent
                }
                contentItem: Text {
                    id: noVideoText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: qsTranslate("Dunmar", "Ответить без видео")
                    textFormat: Text.PlainText
                    font: Theme.font(14, Font.Medium)
                    color: Theme.plain ? "#88A8EC" : "#B5ABFC"
                }
            }
        }
    }

    CallSecurityCard {
        id: card
        z: 10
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

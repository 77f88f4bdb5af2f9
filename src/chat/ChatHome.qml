import QtQuick
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.People
import Dunmar.Tasks
import Dunmar.Messenger

// The chat list: alone as the desktop page (header and background of its
// own) or inside the messages tab (`embedded`). Above the rooms: the people,
// the chips, the search and the cards of an empty list or a search without
// matches. A room opens over the list; closing it loads the list again.
FocusScope {
    id: home
    required property QtObject app
    property bool embedded: false
    property alias model: list
    readonly property bool scrollsItself: true
    implicitWidth: 420
    implicitHeight: 600

    ChatHomeModel {
        id: list
        cloud: home.app.cloud
        nav: home.app.nav
    }
    Component.onCompleted: if (visible) list.appeared()
    onVisibleChanged: visible ? list.appeared() : list.disappeared()
    Component.onDestruction: list.disappeared()

    Rectangle {
        anchors.fill: parent
        visible: !home.embedded
        color: Theme.sheetBackground
    }

    ListView {
        id: rooms
        objectName: "chatRooms"
        anchors.fill: parent
        anchors.leftMargin: home.embedded ? 0 : 20
        anchors.rightMargin: home.embedded ? 0 : 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: list.rows
        cacheBuffer: 300
        reuseItems: true
        keyNavigationEnabled: false
        currentIndex: -1

        header: Column {
            width: rooms.width
            topPadding: home.embedded ? 4 : 24
            bottomPadding: list.rows.count > 0 ? 0 : 24
            spacing: 14

            Item {
                visible: !home.embedded
                width: parent.width
                height: Math.max(title.implicitHeight, list.mascotShown ? 66 : 0)
                Text {
                    id: title
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTranslate("Dunmar", "Сообщения")
                    textFormat: Text.PlainText
                    font: Theme.font(26, Font.Medium)
                    color: Theme.primaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                MessagesMascot {
                    visible: list.mascotShown
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    width: implicitWidth; height: 66
                    size: 66
                }
            }

            PeopleStrip { width: parent.width; app: home.app }

            Row {
                spacing: 6
                Repeater {
                    model: list.filters
                    Chip {
                        required property var modelData
                        objectName: "chatFilter-" + modelData.key
                        label: modelData.title
                        on: modelData.on
                        hasDot: modelData.dot
                        dot: Theme.dangerFill
                        size: 13
                        hPad: 12
                        vPad: 6
                        radius: 15
                        focusPolicy: Qt.StrongFocus
                        Keys.onReturnPressed: picked()
                        Keys.onEnterPressed: picked()
                        onPicked: list.filter = modelData.key
                    }
                }
            }

            ChatSearchField {
                visible: list.showsSearch
                width: parent.width
                text: list.query
                onEdited: (text) => list.query = text
            }

            Rectangle {
                visible: list.showsNoMatch
                width: parent.width
                height: noMatch.implicitHeight + 44
                radius: 16
                color: Theme.deepSurface
                Column {
                    id: noMatch
                    anchors.centerIn: parent
                    spacing: 6
                    Symbol { anchors.horizontalCenter: parent.horizontalCenter; name: "magnifyingglass"; size: 20; color: Theme.dimText }
                    Text {
                        text: list.noMatchText
                        textFormat: Text.PlainText
                        font: Theme.font(15, Font.Medium)
                        color: Theme.secondaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            Rectangle {
                visible: list.showsMissing
                width: parent.width
                height: missing.implicitHeight + 28
                radius: 16
                color: Theme.deepSurface
                Column {
                    id: missing
                    x: 14; y: 14
                    width: parent.width - 28
                    spacing: 8
                    Text {
                        width: parent.width
                        text: list.missingTitle
                        textFormat: Text.PlainText
                        font: Theme.font(15, Font.Medium)
                        color: Theme.primaryText
                    }
                    Text {
                        width: parent.width
                        text: list.missingText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.font(12.5)
                        color: Theme.mutedText
                    }
                }
            }

            EmptyCard {
                visible: list.showsEmpty
                width: parent.width
                icon: "bubble.left.and.bubble.right"
                title: list.emptyTitle
                text: list.emptyText
            }
            // The call history under the calls chip, embedded: rooms it
            // opens open here.
            Loader {
                id: callsPage
                objectName: "chatCallsPage"
                width: parent.width
                active: list.showsCalls && list.callsView.toString() !== ""
                visible: active && status === Loader.Ready
                onActiveChanged: if (active) setSource(list.callsView, { app: home.app, embedded: true })
                Component.onCompleted: if (active) setSource(list.callsView, { app: home.app, embedded: true })
            }
            Connections {
                target: callsPage.item
                ignoreUnknownSignals: true
                function onOpenRoom(id) { list.openRoomById(id) }
            }
            // What the list's scroll shows of the history, in its coordinates.
            Binding {
                when: callsPage.item !== null
                target: callsPage.item
                property: "shownTop"
                value: rooms.contentY - (rooms.headerItem ? rooms.headerItem.y : 0) - callsPage.y
            }
            Binding {
                when: callsPage.item !== null
                target: callsPage.item
                property: "shownHeight"
                value: rooms.height
            }
            ChatSupportRow {
                objectName: "chatSupportRow"
                visible: list.showsSupport
                width: parent.width
                chats: list
            }
            ChatHomeActions {
                visible: list.showsActions
                width: parent.width
                chats: list
                onShare: inviteShare.open = true
            }
            Item { width: 1; height: 1 }
        }

        delegate: Rectangle {
            id: slot
            required property var row
            required property int index
            width: rooms.width
            height: entry.implicitHeight
            color: Theme.deepSurface
            // A delegate set aside leaves the screen, the keyboard's chain and
            // the accessible tree until it shows a room again.
            ListView.onPooled: visible = false
            ListView.onReused: visible = true
            ChatRoomRow {
                id: entry
                x: 12
                width: parent.width - 24
                room: slot.row
                onPicked: (id) => list.openRoomById(id)
                onCall: (id) => list.callRoom(id, false)
                onVideoCall: (id) => list.callRoom(id, true)
            }
        }
        footer: Item { width: 1; height: home.embedded ? 4 : 24 }
    }

    // The room screen, over the list and only over it: not a modal layer, so
    // the sidebar and the rest of the window keep working while a room is
    // open. Presses, hover and the wheel over the room stop at it; the room's
    // own Escape, its back button and "Закрыть" close it.
    FocusScope {
        id: cover
        objectName: "chatRoomHost"
        readonly property bool presented: list.roomOpen
        readonly property alias item: roomLoader.item
        anchors.fill: parent
        z: 50
        visible: presented || opacity > 0
        opacity: presented ? 1 : 0
        enabled: presented
        Behavior on opacity { MotionAnimation { motion: ViewEnvironment.reduceMotion ? Theme.quickEase : Theme.sheetSpring } }
        onPresentedChanged: {
            // The keyboard comes at once, so Escape closes a room still coming up.
            if (presented) {
                cover.forceActiveFocus()
                return
            }
            const inside = activeFocus
            roomLoader.source = ""
            if (inside)
                home.forceActiveFocus()
        }
        Keys.onEscapePressed: list.closeRoom()

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }
        HostedView {
            open: cover.presented
            source: list.roomOpen ? Qt.resolvedUrl("ChatRoom.qml") : ""
            properties: ({ roomData: list.openRoom, names: list.names, me: list.me, app: home.app })
            onMake: (source, properties) => {
                roomLoader.source = ""
                if (source.toString() !== "")
                    roomLoader.setSource(source, properties)
            }
        }
        DesktopSheetFrame {
            anchors.fill: parent
            onDismiss: list.closeRoom()
            CoverLayer {
                anchors.fill: parent
                visible: cover.presented
                Loader {
                    id: roomLoader
                    anchors.fill: parent
                    onLoaded: cover.forceActiveFocus()
                }
            }
        }
    }
    Connections {
        target: cover.item
        ignoreUnknownSignals: true
        function onClosed() { list.closeRoom() }
    }

    // The new group screen; a created group opens 0.5 s after it closes.
    LayeredCover {
        id: newGroupCover
        presented: list.newGroupOpen
        source: list.newGroupOpen ? Qt.resolvedUrl("NewChatGroup.qml") : ""
        properties: ({ app: home.app, names: list.names, me: list.me })
        onDismissed: list.closeNewGroup()
    }
    Connections {
        target: newGroupCover.item
        ignoreUnknownSignals: true
        function onCreated(room) { list.groupCreatedFromView(room) }
    }

    // The invitation link in the share sheet.
    Rectangle {
        id: inviteShare
        property bool open: false
        anchors.fill: parent
        visible: open
        z: 40
        color: Qt.rgba(0, 0, 0, 0.5)
        MouseArea { anchors.fill: parent; onClicked: inviteShare.open = false }
        Keys.onEscapePressed: inviteShare.open = false
        ShareSheet {
            objectName: "chatInviteShareSheet"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 360)
            items: list.inviteUrl !== "" ? [list.inviteMessage, list.inviteUrl] : []
            visible: parent.visible
            onVisibleChanged: if (visible) forceActiveFocus()
            onFinished: (action, completed) => inviteShare.open = false
        }
    }
}

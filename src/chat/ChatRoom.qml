import QtQuick
import QtQuick.Dialogs
import Dunmar.Kit
import Dunmar.Messenger
import Dunmar.Messenger.Media
import Dunmar.People

// One chat room: the header, the key-change panel while a member's key
// waits for trust, the message list and the composer. The list opens it
// with the room record, the names it knows and the own account; `closed`
// asks it to go. The model decides; this view draws and forwards input.
FocusScope {
    id: screen
    property var roomData: ({})
    property var names: ({})
    property string me: ""
    property QtObject app: null
    readonly property alias model: room
    signal closed()

    implicitWidth: 480
    implicitHeight: 720

    ChatRoomModel {
        id: room
        roomData: screen.roomData
        names: screen.names
        me: screen.me
        cloud: screen.app ? screen.app.cloud : null
        nav: screen.app ? screen.app.nav : null
        teamMembers: screen.app && screen.app.members ? screen.app.members.list.map(m => m.id) : []
    }
    Component.onCompleted: {
        room.open()
        composer.takeFocus()
    }
    Component.onDestruction: room.close()

    // The first Escape lets go of a reply or the attachment being chosen; the next one leaves.
    Keys.onEscapePressed: event => {
        event.accepted = true
        if (room.escapePressed())
            composer.takeFocus()
        else
            screen.closed()
    }

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    Column {
        id: top
        width: parent.width
        ChatRoomHeader {
            id: header
            width: parent.width
            room: room
            onBack: screen.closed()
            onOpenCard: if (screen.app && ViewRegistry.has("cover.userCard")) userCard.presented = true
        }
        ChatKeyPanel {
            id: keyPanel
            width: parent.width
            room: room
            visible: room.keyAlert.length > 0
            opacity: visible ? 1 : 0
            Behavior on opacity { MotionAnimation { motion: Theme.quickEase } }
        }
        // The voice message now playing, while it is one of this room's.
        ChatNowPlayingBar {
            width: parent.width
            room: room.roomID
            onOpenMessage: id => room.jumpToReply(id)
        }
    }

    ChatMessageList {
        id: messageList
        objectName: "chatMessageList"
        anchors.top: top.bottom
        anchors.bottom: waitingBar.top
        width: parent.width
        room: room
        onReadWanted: text => { readerCover.text = text; readerCover.presented = true }
    }

    // A circle's recording: the overlay over the message list, from the
    // hold's start until the circle ends; a click beside the circle of a
    // locked recording throws it away. Under the composer, whose lock
    // stands over the list.
    Loader {
        id: circleOverlay
        anchors.fill: messageList
        // Made without holding up the start; kept until it has faded out.
        asynchronous: true
        active: room.recording.circleShown || (item !== null && item.visible)
        sourceComponent: CircleRecordingOverlay {
            shown: room.recording.circleShown
            recorder: room.recording.circle
            tapToCancel: room.recording.locked
            onCancelled: room.recording.finishRecording(false)
        }
    }

    ChatComposer {
        id: composer
        anchors.bottom: parent.bottom
        width: parent.width
        room: room
    }

    // The message menu, reply, quote and forward.
    ChatReplyBar {
        id: replyBar
        objectName: "replyBar"
        anchors.bottom: composer.top
        width: parent.width
        // Rises from the composer and fades in; goes the same way.
        // Hidden while recording; the reply waits for the next send.
        readonly property bool shown: room.replying && !room.recording.isRecording
        height: shown ? implicitHeight : 0
        opacity: shown ? 1 : 0
        visible: opacity > 0
        clip: true
        Behavior on height { enabled: !ViewEnvironment.reduceMotion; MotionAnimation {} }
        Behavior on opacity { MotionAnimation {} }
        title: room.replyTitle
        text: room.replyText
        quote: room.replyIsQuote
        onClose: { room.closeReplyBar(); composer.takeFocus() }
    }
    // Texts waiting for a reader's key, above the reply bar.
    ChatWaitingBar {
        id: waitingBar
        objectName: "waitingBar"
        anchors.bottom: replyBar.top
        width: parent.width
        readonly property bool shown: room.waitingCount > 0
        height: shown ? implicitHeight : 0
        opacity: shown ? 1 : 0
        visible: opacity > 0
        clip: true
        Behavior on height { enabled: !ViewEnvironment.reduceMotion; MotionAnimation {} }
        Behavior on opacity { MotionAnimation {} }
        count: room.waitingCount
        text: room.waitingText
        onTakeBack: room.cancelWaiting()
    }
    Connections {
        target: room
        function onComposerFocusWanted() { composer.takeFocus() }
    }

    // Voice recording: the record button's hint in the bottom corner, letting clicks through.
    ChatRecordTooltip {
        objectName: "recordTooltip"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: room.recording.hintBottom
        text: room.recording.recordHint
        enabled: false
    }
    Component {
        id: bubbleCopy
        Item {
            readonly property var row: room.menu.row || ({})
            readonly property alias bubbleItem: copyRow.bubbleItem
            height: copyRow.height
            ChatMessageRow {
                id: copyRow
                width: parent.width
                key: row.id || ""
                mine: !!row.mine
                text: row.text || ""
                at: row.at || new Date(0)
                showName: !!row.showName
                name: row.name || ""
                plain: !!row.plain
                unverified: !!row.unverified
                deleted: !!row.deleted
                reply: row.reply || ({})
                forwarded: row.forwarded || ""
                reactions: [] // the chips stay under the bubble in the list
                // the attachment slot
                attachment: row.attachment === undefined ? null : row.attachment
                cloud: room.cloud
            }
        }
    }
    ChatMessageMenu {
        parent: screen.Window.contentItem
        anchors.fill: parent
        room: room
        backdropSource: screen
        bubble: bubbleCopy
        rowWidth: messageList.width
    }
    LayeredCover {
        id: quoteCover
        objectName: "quoteCover"
        presented: room.quoting.id !== undefined
        source: Qt.resolvedUrl("ChatQuoteSheet.qml")
        properties: ({ room: room })
        onDismissed: room.endQuoting()
        onPresentedChanged: if (!presented) composer.takeFocus()
    }
    // A long message whole, in the reader.
    LayeredCover {
        id: readerCover
        objectName: "readerCover"
        property string text
        source: Qt.resolvedUrl("ChatLongReader.qml")
        properties: ({ text: readerCover.text })
        onDismissed: presented = false
        onPresentedChanged: if (!presented) composer.takeFocus()
    }
    LayeredCover {
        id: forwardCover
        objectName: "forwardCover"
        presented: room.forwarding !== null
        source: Qt.resolvedUrl("ChatForwardSheet.qml")
        properties: ({ room: room })
        onDismissed: room.endForwarding()
        onPresentedChanged: if (!presented) composer.takeFocus()
    }

    // The peer's user card, over the room.
    LayeredCover {
        id: userCard
        objectName: "userCardCover"
        presented: false
        source: ViewRegistry.has("cover.userCard") ? ViewRegistry.url("cover.userCard") : ""
        properties: ({ app: screen.app, account: room.peerAccount, name: room.title, roomId: screen.roomData.id || "",
                       roomKind: screen.roomData.kind || "", inChat: true })
        onDismissed: presented = false
    }

    // Attachments: the paperclip's menu and the two pickers.
    ChatAttachMenu {
        anchors.fill: parent
        open: room.attachOpen
        items: room.attachItems
        onChosen: action => room.runAttachAction(action)
        onDismissed: { room.closeAttachMenu(); composer.takeFocus() }
    }
    FileDialog {
        id: photoPicker
        title: qsTranslate("Dunmar", "Фото или видео")
        fileMode: FileDialog.OpenFile
        options: FileDialog.DontUseNativeDialog
        currentFolder: room.pickFolder
        nameFilters: room.photoFilters
        onAccepted: { room.photoPicker = false; room.pickedMedia(selectedFile); composer.takeFocus() }
        onRejected: { room.photoPicker = false; composer.takeFocus() }
    }
    FileDialog {
        id: filePicker
        title: qsTranslate("Dunmar", "Файл")
        fileMode: FileDialog.OpenFile
        options: FileDialog.DontUseNativeDialog
        currentFolder: room.pickFolder
        onAccepted: { room.importing = false; room.pickedFile(selectedFile); composer.takeFocus() }
        onRejected: { room.importing = false; composer.takeFocus() }
    }
    Connections {
        target: room
        function onAttachChanged() {
            if (room.photoPicker && !photoPicker.visible)
                photoPicker.open()
            if (room.importing && !filePicker.visible)
                filePicker.open()
        }
    }

    ChatPlainQuestion {
        anchors.fill: parent
        room: room
        onAnswered: composer.takeFocus()
    }

    ChatDeleteDialog {
        anchors.fill: parent
        room: room
        onAnswered: composer.takeFocus()
    }

    // The room menu's sheets: the report, the block question, a member's card.
    Connections {
        target: room
        function onDismissRequested() { screen.closed() }
    }
    BlockDialog {
        anchors.fill: parent
        dialog: room.blockDialog
    }
    ReportSheet {
        anchors.fill: parent
        target: room.reporting
        app: screen.app
        onClosed: room.reportClosed()
        onFinished: (blocked) => room.reportSent(blocked)
    }
    LayeredCover {
        id: memberCard
        objectName: "memberCardCover"
        presented: room.person.account !== undefined && ViewRegistry.has("cover.userCard")
        source: presented ? ViewRegistry.url("cover.userCard") : ""
        properties: ({ app: screen.app, account: room.person.account || "", name: room.person.name || "",
                       roomId: "", roomKind: "", inChat: false })
        onDismissed: room.closeMemberCard()
    }
}

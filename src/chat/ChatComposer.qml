import QtQuick
import Dunmar.Kit
import Dunmar.Messenger
import Dunmar.Messenger.Media

// The composer row: the text field (one to four lines) and the send button.
// Return sends; Shift+Return and Alt+Return break the line. Its three slots
// follow the room's recording: the paperclip or "Удалить запись"; the field,
// the recording strip or the voice draft's bar; the send button, the record
// button or the draft's controls.
Item {
    id: composer
    required property ChatRoomModel room
    readonly property ChatRoomRecording rec: room.recording
    implicitHeight: Math.min(field.implicitHeight, maxFieldHeight) + 20
    readonly property real maxFieldHeight: field.topPadding + field.bottomPadding + 4 * fontLine.height
    function takeFocus() { field.forceActiveFocus() }

    FontMetrics { id: fontLine; font: field.font }

    // The paperclip opens the attach menu above it.
    TextButton {
        id: paperclip
        objectName: "attachButton"
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        symbol: "paperclip"
        text: ""
        leftPadding: 10; rightPadding: 10
        Accessible.name: qsTranslate("Dunmar", "Прикрепить")
        onClicked: composer.room.toggleAttachMenu()
        visible: composer.rec.leadingSlot === "attach"
        enabled: !composer.rec.isRecording
        opacity: composer.rec.isRecording ? 0.4 : 1
    }
    // Voice recording: the draft's delete button in the paperclip's place.
    TextButton {
        id: deleteRecording
        objectName: "deleteRecordingButton"
        anchors.fill: paperclip
        visible: composer.rec.leadingSlot === "delete"
        symbol: "trash"
        text: ""
        Accessible.name: qsTranslate("Dunmar", "Удалить запись")
        onClicked: composer.rec.finishRecording(false)
    }

    Flickable {
        id: scroller
        x: paperclip.x + paperclip.width + 8; y: 10
        width: parent.width - x - 14 - trailing.width - 10
        visible: composer.rec.middleSlot === "field"
        height: Math.min(field.implicitHeight, composer.maxFieldHeight)
        contentHeight: field.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        InputArea {
            id: field
            objectName: "composerField"
            width: scroller.width
            font: Theme.font(15)
            placeholderText: qsTranslate("Dunmar", "Сообщение")
            Accessible.name: qsTranslate("Dunmar", "Сообщение")
            background: Rectangle {
                radius: 20
                color: Theme.controlSurface
                border.width: 1
                border.color: field.activeFocus ? Theme.accent : Theme.border
            }
            leftPadding: 14; rightPadding: 14; topPadding: 11; bottomPadding: 11
            property string last: ""
            property bool applying: false
            property bool breakKey: false
            onCursorRectangleChanged: {
                if (cursorRectangle.y < scroller.contentY)
                    scroller.contentY = cursorRectangle.y
                else if (cursorRectangle.y + cursorRectangle.height > scroller.contentY + scroller.height)
                    scroller.contentY = cursorRectangle.y + cursorRectangle.height - scroller.height + bottomPadding
            }
            onTextChanged: {
                const before = last
                last = text
                if (applying)
                    return
                const breakKeyNow = breakKey
                breakKey = false
                composer.room.textEdited(before, text, breakKeyNow)
            }
            // Tab moves on (to the send button when it can send); it types no tab.
            Keys.onTabPressed: event => {
                event.accepted = true
                const next = send.enabled ? send : field.nextItemInFocusChain(true)
                if (next)
                    next.forceActiveFocus(Qt.TabFocusReason)
            }
            Keys.onBacktabPressed: event => {
                event.accepted = true
                const previous = field.nextItemInFocusChain(false)
                if (previous)
                    previous.forceActiveFocus(Qt.BacktabFocusReason)
            }
            Keys.onReturnPressed: event => composer.returnKey(event)
            Keys.onEnterPressed: event => composer.returnKey(event)
            Component.onCompleted: { applying = true; text = composer.room.draftText; applying = false }
        }
    }

    function returnKey(event) {
        event.accepted = room.returnPressed(event.modifiers)
        if (!event.accepted)
            field.breakKey = true
    }

    Connections {
        target: composer.room
        function onDraftReplaced() {
            if (field.text === composer.room.draftText)
                return
            field.applying = true
            field.text = composer.room.draftText
            field.cursorPosition = field.length
            field.applying = false
        }
    }

    // Voice recording: the strip with the recording panel, or the draft's bar, in the field's place.
    Rectangle {
        id: strip
        objectName: "recordingStrip"
        visible: composer.rec.middleSlot === "strip"
        x: scroller.x; width: scroller.width
        height: 44
        anchors.verticalCenter: trailing.verticalCenter
        radius: 22
        color: Theme.plain ? Qt.rgba(20 / 255, 27 / 255, 42 / 255, 1) : Qt.rgba(27 / 255, 29 / 255, 41 / 255, 1)
        ChatRecordPanel {
            id: panel
            anchors.fill: parent
            anchors.leftMargin: 14; anchors.rightMargin: 26
            drag: composer.rec.drag
            locked: composer.rec.locked
            live: true
            dotLive: !!composer.rec.voice && composer.rec.voice.recording
            onCancelClicked: composer.rec.finishRecording(false)
        }
    }
    ChatVoiceDraftBar {
        id: draftBar
        objectName: "voiceDraftBar"
        visible: composer.rec.middleSlot === "draft"
        x: scroller.x; width: scroller.width
        anchors.verticalCenter: trailing.verticalCenter
        draft: composer.rec.voice ? composer.rec.voice.draft : ""
        duration: composer.rec.voice && composer.rec.voice.paused ? composer.rec.voice.elapsed() : 0
    }
    // The panel's time and the halo's level follow the frame clock while recording.
    FrameAnimation {
        running: composer.rec.isRecording
        onTriggered: {
            panel.elapsed = composer.rec.elapsed()
            halo.level = composer.rec.level()
        }
    }
    Connections {
        target: composer.rec
        function onFieldFocusDropped() {
            if (field.activeFocus)
                recordButton.forceActiveFocus()
        }
    }

    Item {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        width: Math.max(send.implicitWidth, recordButton.implicitWidth)
        height: Math.max(send.implicitHeight, recordButton.implicitHeight)
    }

    // Voice recording: the record button with its halo and lock, and the draft's controls.
    ChatRecordHalo {
        id: halo
        anchors.centerIn: recordButton
        drag: composer.rec.drag
        locked: composer.rec.locked
        circle: composer.rec.circleShown
        active: composer.rec.isRecording && composer.rec.trailingSlot === "record"
    }
    ChatRecordLock {
        id: lock
        anchors.centerIn: recordButton
        visible: composer.rec.isRecording && composer.rec.trailingSlot === "record"
        drag: composer.rec.drag
        locked: composer.rec.locked
        paused: composer.rec.circlePaused
        onPauseClicked: composer.rec.pauseRecording()
    }
    ChatRecordButton {
        id: recordButton
        objectName: "recordButton"
        anchors.centerIn: trailing
        visible: composer.rec.trailingSlot === "record"
        mode: composer.rec.recordMode
        pressing: composer.rec.pressing
        recording: composer.rec.isRecording
        locked: composer.rec.locked
        // The finger's offset from where it came down, in the window's pixels.
        MouseArea {
            anchors.fill: parent
            preventStealing: true
            property point origin
            onPressed: mouse => {
                origin = mapToItem(null, mouse.x, mouse.y)
                composer.rec.recordTouchChanged(0, 0)
            }
            onPositionChanged: mouse => {
                const p = mapToItem(null, mouse.x, mouse.y)
                composer.rec.recordTouchChanged(p.x - origin.x, p.y - origin.y)
            }
            onReleased: composer.rec.recordTouchEnded()
            onCanceled: composer.rec.recordTouchEnded()
        }
        // Space or Return held records, its release sends; Escape throws away.
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true
                if (!event.isAutoRepeat)
                    composer.rec.recordTouchChanged(0, 0)
            } else if (event.key === Qt.Key_Escape && composer.rec.isRecording) {
                event.accepted = true
                composer.rec.finishRecording(false)
            }
        }
        Keys.onReleased: event => {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true
                if (!event.isAutoRepeat && composer.rec.pressing)
                    composer.rec.recordTouchEnded()
            }
        }
    }
    ChatVoiceDraftControls {
        id: draftControls
        objectName: "voiceDraftControls"
        anchors.centerIn: trailing
        visible: composer.rec.trailingSlot === "draft"
        onSendClicked: composer.rec.finishRecording(true)
        onContinueClicked: composer.rec.continueVoiceDraft()
    }

    ChatSendButton {
        id: send
        objectName: "sendButton"
        anchors.centerIn: trailing
        visible: composer.rec.trailingSlot === "send"
        enabled: composer.room.hasText && !composer.room.sending
        onClicked: { composer.room.sendDraft(); field.forceActiveFocus() }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Messenger

// The composer row: the text field (one to four lines) and the send button.
// Return sends; Shift+Return and Alt+Return break the line.
Item {
    id: composer
    required property ChatRoomModel room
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
    }

    Flickable {
        id: scroller
        x: paperclip.x + paperclip.width + 8; y: 10
        width: parent.width - x - 14 - send.width - 10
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

    TextButton {
        id: send
        objectName: "sendButton"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        accent: true
        symbol: "paperplane.fill"
        text: ""
        leftPadding: 12; rightPadding: 12
        enabled: composer.room.hasText && !composer.room.sending
        Accessible.name: qsTranslate("Dunmar", "Отправить")
        onClicked: { composer.room.sendDraft(); field.forceActiveFocus() }
    }
}

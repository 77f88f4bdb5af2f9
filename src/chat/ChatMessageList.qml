import QtQuick
import Dunmar.Kit
import Dunmar.Messenger
import Dunmar.Messenger.Media

// The room's messages, oldest at the top; it opens at its end and follows
// new messages while the reader is near the bottom (the model's scroll
// follower decides). Tab reaches it; the arrows and Page keys scroll it.
ListView {
    id: list
    required property ChatRoomModel room
    // A long message's "Показать полностью": the whole text for the reader.
    signal readWanted(string text)
    clip: true
    spacing: 6
    model: room.rows
    reuseItems: true
    // The chosen message (for the menu keys) is not scrolled to.
    highlightFollowsCurrentItem: false
    currentIndex: -1
    cacheBuffer: 600
    boundsBehavior: Flickable.StopAtBounds
    activeFocusOnTab: true
    Accessible.role: Accessible.List
    Accessible.name: qsTranslate("Dunmar", "Сообщения")
    header: Item { width: 1; height: 8 }
    // The attachments still on their way, after the messages.
    footer: Column {
        width: list.width
        topPadding: pendingRows.count > 0 ? 6 : 0
        spacing: 6
        Repeater {
            id: pendingRows
            model: list.room.pending
            delegate: ChatPendingRow {
                width: list.width
                onRetry: id => list.room.retryPending(id)
                onRemove: id => list.room.deletePending(id)
            }
        }
        Item { objectName: "chatBottom"; width: list.width; height: 4 }
    }

    // A message that left: the rows after it close its place on the room's
    // leave motion. The row itself goes at once: with reused rows, a remove
    // transition here never ended and left its row at opacity 0 for reuse.
    removeDisplaced: Transition {
        MotionAnimation { property: "y"; motion: list.room.leaveMotion }
    }

    delegate: ChatMessageRow {
        width: list.width
        highlighted: key === list.room.scroll.highlighted
        onReveal: id => list.room.revealMessage(id)
        onGrew: id => list.room.scroll.followBottom(id)
        onReact: (id, emoji) => list.room.reactToMessage(id, emoji)
        onQuickReact: id => list.room.quickReact(id)
        lifted: key === (list.room.menu.id || "")
        onMenuWanted: (id, showName, frame) => {
            list.room.storeBubbleFrame(id, frame)
            list.room.openMessageMenu(id, showName)
        }
        onReplyTapped: id => list.room.jumpToReply(id)
        onReadWhole: text => list.readWanted(text)
        onChosen: {
            list.currentIndex = list.room.rows.indexOf(key)
            list.forceActiveFocus(Qt.MouseFocusReason)
        }
        dust: list.room.dust
        cloud: list.room.cloud
        playbackItem: hasAttachment && list.room.playlistRevision >= 0 ? list.room.playbackItem(key) : null
    }

    function report() {
        room.scroll.geometryChanged(contentHeight, 0, height, contentY - originY)
    }
    onContentHeightChanged: report()
    onHeightChanged: report()
    onContentYChanged: report()
    onDraggingChanged: room.scroll.phaseChanged(dragging || flicking, toEnd.running)
    onFlickingChanged: room.scroll.phaseChanged(dragging || flicking, toEnd.running)
    Component.onCompleted: room.scroll.listAppeared(count > 0)

    NumberAnimation {
        id: toEnd
        target: list
        property: "contentY"
        duration: 250
        easing.type: Easing.OutCubic
        onFinished: {
            list.positionViewAtEnd()
            list.room.scroll.phaseChanged(list.dragging || list.flicking, false)
        }
    }
    // A grown bubble brought into view, on the room's spring.
    NumberAnimation {
        id: toBubble
        target: list
        property: "contentY"
        duration: 450
        easing.type: Easing.OutCubic
    }
    Connections {
        target: list.room.scroll
        function onBottomWanted(move) {
            if (move === ChatScrollFollow.Jump || ViewEnvironment.reduceMotion) {
                toEnd.stop()
                list.positionViewAtEnd()
                return
            }
            toEnd.stop()
            toEnd.duration = move === ChatScrollFollow.Spring ? 450 : 250
            toEnd.to = Math.max(list.originY, list.originY + list.contentHeight - list.height)
            toEnd.start()
        }
        // A grown bubble: its place in the list, then the move the follower asks for.
        function onRevealCheckWanted(id) {
            const row = list.itemAtIndex(list.room.rows.indexOf(id))
            if (!row)
                return
            const at = row.bubbleItem.mapToItem(list, 0, 0)
            list.room.scroll.revealTarget(id, at.y, row.bubbleItem.height, list.height)
        }
        function onMessageWanted(id, top) {
            const row = list.itemAtIndex(list.room.rows.indexOf(id))
            if (!row)
                return
            const at = row.bubbleItem.mapToItem(list, 0, 0)
            const by = top ? at.y : at.y + row.bubbleItem.height - (list.height - 8)
            toBubble.stop()
            toBubble.to = Math.max(list.originY, Math.min(list.contentY + by,
                                                          list.originY + list.contentHeight - list.height))
            if (ViewEnvironment.reduceMotion)
                list.contentY = toBubble.to
            else
                toBubble.start()
        }
        function onCentreWanted(id) {
            const row = list.room.rows.indexOf(id)
            if (row >= 0)
                list.positionViewAtIndex(row, ListView.Center)
        }
    }

    Keys.onUpPressed: contentY = Math.max(originY, contentY - 60)
    Keys.onDownPressed: contentY = Math.min(originY + Math.max(0, contentHeight - height), contentY + 60)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_PageUp)
            contentY = Math.max(originY, contentY - height * 0.9)
        else if (event.key === Qt.Key_PageDown)
            contentY = Math.min(originY + Math.max(0, contentHeight - height), contentY + height * 0.9)
        else if (event.key === Qt.Key_End)
            positionViewAtEnd()
        else if (event.key === Qt.Key_Home)
            positionViewAtBeginning()
        else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            // The message clicked last while in view, else the lowest one in view.
            const chosen = currentItem && currentItem.y + currentItem.height > contentY && currentItem.y < contentY + height
                ? currentItem : null
            const row = chosen || itemAt(width / 2, contentY + height - 12) || itemAt(width / 2, contentY + height - 40)
            if (row)
                row.openMenu()
        } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && currentItem
                   && currentItem.hasAttachment) {
            // The chosen message's attachment, by keyboard.
            currentItem.openAttachment()
        } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && currentItem
                   && currentItem.reply.id !== undefined) {
            // The chosen message's reply header, by keyboard.
            room.jumpToReply(currentItem.reply.id)
        }
        else
            return
        event.accepted = true
    }

    // The empty room: a spinner until the first load, then the invitation to write.
    Spinner {
        visible: list.room.emptyState === "spinner"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 60
    }
    Text {
        objectName: "chatEmpty"
        visible: list.room.emptyState === "placeholder" && list.room.pending.count === 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: 60
        text: qsTranslate("Dunmar", "Напишите первым")
        font: Theme.font(14)
        color: Theme.mutedText
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.Plans.Models

// The coming calendar meetings on the plans tab: "Встречи" with
// "Назначить", then the invitation to connect the calendar, the empty line
// or the first four timed meetings of the week, each with its record and
// preparation chips and its actions (record, delete after a confirmation).
Column {
    id: block
    required property QtObject app
    spacing: 8

    UpcomingMeetingsModel {
        id: upcoming
        nav: app.nav
        calendar: app.calendar
        host: app.planHost
    }
    // The meeting whose deletion waits for its confirmation; "" for none.
    property string confirmId: ""
    property string confirmQuestion: ""
    function askDelete(id, question) {
        confirmQuestion = question
        confirmId = id
    }
    // A confirmed deletion: its row leaves on the kit's ease-out, the rows
    // below close up and the card shrinks with it. Rows that go for other
    // reasons (a meeting over) go at once.
    property bool removing: false
    readonly property bool easeRemoval: removing && !ViewEnvironment.reduceMotion
    Timer { id: removal; interval: 300; onTriggered: block.removing = false }
    function removeConfirmed(id) {
        removing = true
        removal.restart()
        upcoming.remove(id)
    }

    // A chip of a row: a symbol and a text on a capsule.
    component RowChip: PressButton {
        id: chip
        property string symbol
        property string label
        property color fill
        property color ink
        scale_: 0.96
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: label
        Keys.onReturnPressed: clicked()
        Keys.onSpacePressed: clicked()
        contentItem: Rectangle {
            implicitWidth: chipRow.implicitWidth + 20
            implicitHeight: chipRow.implicitHeight + 10
            radius: height / 2
            color: chip.fill
            border.width: chip.activeFocus ? 2 : 0
            border.color: Theme.primaryText
            Row {
                id: chipRow
                anchors.centerIn: parent
                spacing: 4
                Symbol { anchors.verticalCenter: parent.verticalCenter; name: chip.symbol; size: 12; color: chip.ink }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.label
                    textFormat: Text.PlainText
                    font: Theme.font(12, Font.Medium)
                    color: chip.ink
                }
            }
        }
    }

    // One menu for all the rows: it acts on the one it was opened on.
    PopupMenu {
        id: rowActions
        property string target: ""
        property string question: ""
        PopupMenuItem {
            objectName: "upcomingRecord"
            text: qsTranslate("Dunmar", "Записать совещание")
            symbol: "record.circle"
            onTriggered: upcoming.record(rowActions.target)
        }
        PopupMenuItem {
            objectName: "upcomingDelete"
            text: qsTranslate("Dunmar", "Удалить встречу")
            symbol: "trash"
            destructive: true
            onTriggered: block.askDelete(rowActions.target, rowActions.question)
        }
    }
    Component.onCompleted: upcoming.shown()
    onVisibleChanged: if (visible) upcoming.shown()

    readonly property color cardFill: Theme.plain ? Qt.rgba(20 / 255, 27 / 255, 42 / 255, 1) : Qt.rgba(27 / 255, 29 / 255, 41 / 255, 1)

    Item {
        width: parent.width
        height: Math.max(heading.implicitHeight, scheduleButton.implicitHeight)
        SectionLabel {
            id: heading
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            label: qsTranslate("Dunmar", "Встречи")
            Accessible.role: Accessible.Heading
            Accessible.name: qsTranslate("Dunmar", "Встречи")
        }
        FlatButton {
            id: scheduleButton
            objectName: "upcomingSchedule"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            topPadding: 4; bottomPadding: 4; leftPadding: 6; rightPadding: 6
            background: Rectangle { radius: 8; color: "transparent"; border.width: scheduleButton.activeFocus ? 2 : 0; border.color: Theme.accent }
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTranslate("Dunmar", "Назначить")
            onClicked: upcoming.schedule()
            Keys.onReturnPressed: upcoming.schedule()
            Keys.onSpacePressed: upcoming.schedule()
            contentItem: Row {
                spacing: 4
                Symbol { anchors.verticalCenter: parent.verticalCenter; name: "plus"; size: 13; color: Theme.accentText }
                Text {
                    text: qsTranslate("Dunmar", "Назначить")
                    textFormat: Text.PlainText
                    font: Theme.font(13, Font.Medium)
                    color: Theme.accentText
                }
            }
        }
    }

    PressButton {
        id: connectButton
        objectName: "upcomingConnect"
        visible: upcoming.state === "connect"
        width: parent.width
        scale_: 0.97
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTranslate("Dunmar", "Подключить Календарь")
        Accessible.description: qsTranslate("Dunmar", "Встречи на сегодня, запись прямо из встречи")
        onClicked: upcoming.connectCalendar()
        Keys.onReturnPressed: upcoming.connectCalendar()
        Keys.onSpacePressed: upcoming.connectCalendar()
        contentItem: Rectangle {
            implicitHeight: connectRow.implicitHeight + 24
            radius: 16
            color: block.cardFill
            border.width: connectButton.activeFocus ? 2 : 0
            border.color: Theme.accent
            Row {
                id: connectRow
                x: 12; y: 12
                spacing: 12
                Rectangle {
                    width: 36; height: 36; radius: 10
                    color: Theme.deepSurface
                    border.width: 1
                    border.color: Theme.line
                    Symbol { anchors.centerIn: parent; name: "calendar"; size: 16; color: Theme.accentText }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        text: qsTranslate("Dunmar", "Подключить Календарь")
                        textFormat: Text.PlainText
                        font: Theme.font(14.5, Font.Medium)
                        color: Theme.primaryText
                    }
                    Text {
                        text: qsTranslate("Dunmar", "Встречи на сегодня, запись прямо из встречи")
                        textFormat: Text.PlainText
                        font: Theme.font(12)
                        color: Theme.secondaryText
                    }
                }
            }
        }
    }

    Rectangle {
        visible: upcoming.state === "empty"
        width: parent.width
        height: Math.max(emptyText.implicitHeight, sleepyBox.visible ? sleepyBox.height : 0) + 24
        radius: 16
        color: block.cardFill
        Item {
            id: sleepyBox
            visible: MascotSettings.shown
            x: 12; y: 12
            width: 46; height: 36
            Mascot {
                anchors.centerIn: parent
                size: 46
                mood: "sleepy"
                interactive: false
                Accessible.role: Accessible.Graphic
                Accessible.name: qsTranslate("Dunmar", "Дунмар")
            }
        }
        Text {
            id: emptyText
            x: sleepyBox.visible ? 12 + 46 + 10 : 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - 12
            text: qsTranslate("Dunmar", "На неделе встреч нет")
            textFormat: Text.PlainText
            font: Theme.font(13.5)
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Rectangle {
        objectName: "upcomingCard"
        visible: upcoming.state === "list"
        width: parent.width
        height: meetingRows.height
        radius: 16
        color: block.cardFill
        ListView {
            id: meetingRows
            objectName: "upcomingRows"
            x: 12
            width: parent.width - 24
            height: contentHeight
            interactive: false
            keyNavigationEnabled: false
            currentIndex: -1
            model: upcoming.rows
            delegate: Item {
                id: meetingRow
                required property var row
                required property string key
                objectName: "upcomingRow"
                width: meetingRows.width
                height: rowContent.implicitHeight + 22
                Accessible.role: Accessible.ListItem
                Accessible.name: row.accessibleName
                // A confirmed deletion: the row stays while it fades and
                // closes up, so the rows below and the card follow it.
                ListView.onRemove: if (block.easeRemoval) leaving.start()
                SequentialAnimation {
                    id: leaving
                    PropertyAction { target: meetingRow; property: "ListView.delayRemove"; value: true }
                    PropertyAction { target: meetingRow; property: "clip"; value: true }
                    ParallelAnimation {
                        MotionAnimation { target: meetingRow; property: "opacity"; to: 0 }
                        MotionAnimation { target: meetingRow; property: "height"; to: 0 }
                    }
                    // The rows below take the last step to the top before it goes.
                    ScriptAction { script: meetingRows.forceLayout() }
                    PropertyAction { target: meetingRow; property: "ListView.delayRemove"; value: false }
                }
                Row {
                    id: rowContent
                    y: 11
                    width: parent.width
                    spacing: 12
                    Column {
                        width: upcoming.timeWidth
                        spacing: 2
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: meetingRow.row.time
                            textFormat: Text.PlainText
                            font.family: Theme.monoFamily; font.pixelSize: 13; font.weight: Font.Medium
                            fontSizeMode: Text.HorizontalFit; minimumPixelSize: 10
                            color: meetingRow.row.live ? Theme.accentText : Theme.primaryText
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: meetingRow.row.day
                            textFormat: Text.PlainText
                            font: Theme.font(10.5)
                            fontSizeMode: Text.HorizontalFit; minimumPixelSize: 8
                            color: Theme.mutedText
                        }
                    }
                    Rectangle {
                        width: 3
                        height: rowContent.height
                        radius: 1.5
                        color: meetingRow.row.color
                    }
                    Column {
                        width: parent.width - upcoming.timeWidth - 3 - 36 - 34
                        spacing: 3
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            text: meetingRow.row.title
                            textFormat: Text.PlainText
                            font: Theme.font(14.5, Font.Medium)
                            color: Theme.primaryText
                        }
                        Text {
                            visible: meetingRow.row.detail !== ""
                            width: parent.width
                            elide: Text.ElideRight
                            text: meetingRow.row.detail
                            textFormat: Text.PlainText
                            font: Theme.font(12)
                            color: Theme.secondaryText
                        }
                        Row {
                            topPadding: 3
                            spacing: 8
                            RowChip {
                                objectName: "upcomingRecordChip"
                                visible: meetingRow.row.record !== ""
                                symbol: "record.circle"
                                label: meetingRow.row.record
                                fill: Theme.accent
                                ink: Theme.onAccent
                                onClicked: upcoming.record(meetingRow.key)
                            }
                            RowChip {
                                objectName: "upcomingPrepare"
                                symbol: "sparkles"
                                label: qsTranslate("Dunmar", "Подготовка")
                                fill: Theme.deepSurface
                                ink: Theme.accentText
                                onClicked: upcoming.prepare(meetingRow.key)
                            }
                        }
                    }
                    FlatButton {
                        id: menuButton
                        objectName: "upcomingActions"
                        width: 34; height: 34
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.ButtonMenu
                        Accessible.name: qsTranslate("Dunmar", "Действия со встречей")
                        background: Rectangle { radius: 8; color: "transparent"; border.width: menuButton.activeFocus ? 2 : 0; border.color: Theme.accent }
                        contentItem: Symbol { name: "ellipsis"; size: 14; color: Theme.primaryText; opacity: 0.8 }
                        onClicked: meetingRow.openActions(menuButton, 0, menuButton.height)
                        Keys.onReturnPressed: meetingRow.openActions(menuButton, 0, menuButton.height)
                        Keys.onSpacePressed: meetingRow.openActions(menuButton, 0, menuButton.height)
                    }
                }
                function openActions(over, x, y) {
                    rowActions.target = meetingRow.key
                    rowActions.question = meetingRow.row.deleteQuestion
                    rowActions.popup(over, x, y)
                }
                // The same actions on a right click and the Menu key.
                MouseArea {
                    anchors.fill: parent
                    z: -1
                    acceptedButtons: Qt.RightButton
                    onClicked: (mouse) => meetingRow.openActions(meetingRow, mouse.x, mouse.y)
                }
                Keys.onMenuPressed: meetingRow.openActions(meetingRow, 0, meetingRow.height)
                Rectangle {
                    visible: !meetingRow.row.last
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.line
                }
            }
        }
    }

    // The deletion's confirmation, over the window.
    Loader {
        parent: block.Window.window ? block.Window.window.contentItem : block
        anchors.fill: parent
        z: 60
        active: block.confirmId !== ""
        sourceComponent: FocusScope {
            id: confirm
            function cancel() { block.confirmId = "" }
            function confirmed() {
                const id = block.confirmId
                block.confirmId = ""
                block.removeConfirmed(id)
            }
            Component.onCompleted: deleteCancel.forceActiveFocus()
            Keys.onEscapePressed: cancel()
            Rectangle {
                anchors.fill: parent
                color: Qt.rgba(0, 0, 0, 0.5)
                MouseArea { anchors.fill: parent; onClicked: confirm.cancel() }
            }
            Rectangle {
                objectName: "upcomingDeleteDialog"
                anchors.centerIn: parent
                width: 360
                height: confirmColumn.implicitHeight + 36
                radius: 16
                color: Theme.menuSurface
                Accessible.role: Accessible.Dialog
                Accessible.name: block.confirmQuestion
                MouseArea { anchors.fill: parent }
                Column {
                    id: confirmColumn
                    x: 18; y: 18
                    width: parent.width - 36
                    spacing: 14
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: block.confirmQuestion
                        textFormat: Text.PlainText
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        font: Theme.font(16, Font.Medium)
                        color: Theme.primaryText
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: qsTranslate("Dunmar", "Встреча удалится из Календаря.")
                        textFormat: Text.PlainText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        font: Theme.font(13)
                        color: Theme.secondaryText
                    }
                    Row {
                        anchors.right: parent.right
                        spacing: 10
                        TextButton {
                            id: deleteCancel
                            objectName: "upcomingDeleteCancel"
                            text: qsTranslate("Dunmar", "Отмена")
                            Accessible.name: text
                            Keys.onReturnPressed: confirm.cancel()
                            onClicked: confirm.cancel()
                        }
                        TextButton {
                            objectName: "upcomingDeleteConfirm"
                            text: qsTranslate("Dunmar", "Удалить встречу")
                            Accessible.name: text
                            destructive: true
                            Keys.onReturnPressed: confirm.confirmed()
                            onClicked: confirm.confirmed()
                        }
                    }
                }
            }
        }
    }
}

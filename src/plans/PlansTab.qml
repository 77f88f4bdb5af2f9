import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Tasks
import Dunmar.Plans.Models

// The plans tab: the record button, the call card with its guide, the call
// recording card, the coming meetings and the empty card as the list's
// header, then one card per stored meeting, pinned first, then newest
// first; only the cards in sight are made. A card opens its plan screen; a swipe, its menu or a key pins or deletes it.
ListView {
    id: tab
    required property QtObject app
    // The tab scrolls itself: the page gives it its height.
    readonly property bool scrollsItself: true
    implicitWidth: 420
    clip: true
    spacing: 12
    cacheBuffer: 600
    reuseItems: true
    // No current item: the view would hand it the keyboard on every move.
    currentIndex: -1
    boundsBehavior: Flickable.StopAtBounds
    model: plans.rows

    PlansListModel {
        id: plans
        nav: app.nav
        meetings: app.meetings
        voice: app.voice
    }

    // The freshness highlight of a new plan lasts ten minutes.
    Timer {
        interval: 30000
        repeat: true
        running: tab.visible
        onTriggered: plans.refresh()
    }

    // Card i takes the keyboard, made and scrolled to first. False when
    // there is no such card.
    function focusCardAt(i, reason) {
        if (i < 0 || i >= count)
            return false
        positionViewAtIndex(i, ListView.Contain)
        const item = itemAtIndex(i)
        if (!item)
            return false
        item.focusCard(reason)
        return true
    }
    function holds(within, item) {
        for (let p = item; p; p = p.parent) {
            if (p === within)
                return true
        }
        return false
    }
    // Out of the cards: forward, to the first control after the list;
    // back, to the header's last control or, without one, the one before.
    function focusOutside(forward) {
        const door = headerItem ? headerItem.cardsDoor : null
        if (!door)
            return false
        let item = door.nextItemInFocusChain(forward)
        for (let n = 0; item && item !== door && n < 500; ++n) {
            if (forward ? !holds(tab, item) : (!holds(tab, item) || holds(headerItem, item))) {
                item.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                return true
            }
            item = item.nextItemInFocusChain(forward)
        }
        return false
    }
    // The list itself holds the keyboard when the card that had it was
    // scrolled away: Tab goes to the first card in sight, Shift+Tab to the last.
    function cardInSight(forward) {
        for (let d = 1; d < height; d += 6) {
            const i = indexAt(width / 2, forward ? contentY + d : contentY + height - d)
            if (i >= 0)
                return i
        }
        return forward ? 0 : count - 1
    }
    Keys.onTabPressed: event => {
        event.accepted = Window.activeFocusItem === tab
            && (focusCardAt(cardInSight(true), Qt.TabFocusReason) || focusOutside(true))
    }
    Keys.onBacktabPressed: event => {
        event.accepted = Window.activeFocusItem === tab
            && (focusCardAt(cardInSight(false), Qt.BacktabFocusReason) || focusOutside(false))
    }

    // A pin or a delete moves the cards below it.
    move: Transition { NumberAnimation { property: "y"; duration: 300; easing.type: Easing.OutCubic } }
    displaced: Transition { NumberAnimation { property: "y"; duration: 300; easing.type: Easing.OutCubic } }

    header: Column {
        readonly property Item cardsDoor: cardsDoor
        width: tab.width
        spacing: 12
        bottomPadding: plans.empty ? 0 : 12

        PressButton {
            id: recordButton
            objectName: "plansRecord"
            visible: plans.canRecord
            width: parent.width
            scale_: 0.97
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTranslate("Dunmar", "Записать совещание")
            onClicked: plans.record()
            Keys.onReturnPressed: plans.record()
            Keys.onSpacePressed: plans.record()
            contentItem: Rectangle {
                implicitHeight: recordRow.implicitHeight + 32
                radius: 20
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.plain ? Qt.rgba(24 / 255, 36 / 255, 65 / 255, 1) : Qt.rgba(43 / 255, 39 / 255, 65 / 255, 1) }
                    GradientStop { position: 1; color: Theme.plain ? Qt.rgba(14 / 255, 20 / 255, 33 / 255, 1) : Qt.rgba(22 / 255, 24 / 255, 38 / 255, 1) }
                }
                border.width: recordButton.activeFocus ? 2 : 1
                border.color: recordButton.activeFocus ? Theme.accent
                    : (Theme.plain ? Qt.rgba(48 / 255, 80 / 255, 143 / 255, 1) : Qt.rgba(93 / 255, 82 / 255, 148 / 255, 1))
                Row {
                    id: recordRow
                    x: 16; y: 16
                    width: parent.width - 32
                    spacing: 14
                    Rectangle {
                        width: 48; height: 48; radius: 24
                        color: "#0b0b10"
                        border.width: 1
                        border.color: Theme.accent
                        Symbol { anchors.centerIn: parent; name: "person.3.fill"; size: 18; color: Theme.accent }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 48 - 14 - 30
                        spacing: 3
                        Text {
                            text: qsTranslate("Dunmar", "Записать совещание")
                            textFormat: Text.PlainText
                            font: Theme.font(15.5, Font.Medium)
                            color: Theme.primaryText
                        }
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: qsTranslate("Dunmar", "Хоть на два часа. Различу голоса и соберу план по этапам")
                            textFormat: Text.PlainText
                            font: Theme.font(12)
                            lineHeight: 1.15
                            color: Theme.secondaryText
                        }
                    }
                    Symbol { anchors.verticalCenter: parent.verticalCenter; name: "chevron.right"; size: 13; bold: true; color: Theme.mutedText }
                }
            }
        }

        CallCard { width: parent.width }

        CallModeCard { width: parent.width; capture: tab.app.callCapture }

        UpcomingMeetings { width: parent.width; app: tab.app }

        EmptyCard {
            objectName: "plansEmptyCard"
            visible: plans.empty
            width: parent.width
            icon: "point.topleft.down.to.point.bottomright.curvepath"
            title: qsTranslate("Dunmar", "Планов пока нет")
            text: qsTranslate("Dunmar", "Запишите совещание — Дунмар различит голоса, напишет выжимку и разложит задачи по этапам.")
        }

        // The cards are out of the window's chain (made and reused in any
        // order): the chain comes here past the header's controls, and Tab
        // goes on to the first card, Shift+Tab from after the list to the last.
        T.Control {
            id: cardsDoor
            objectName: "plansCardsDoor"
            width: 0; height: 0
            focusPolicy: Qt.TabFocus
            Accessible.ignored: true
            // Passed on once the window is done moving the focus here.
            property int enteredBy: Qt.OtherFocusReason
            onActiveFocusChanged: {
                if (activeFocus) {
                    enteredBy = focusReason
                    Qt.callLater(passOn)
                }
            }
            function passOn() {
                if (!activeFocus)
                    return
                if (enteredBy === Qt.BacktabFocusReason) {
                    if (!tab.focusCardAt(tab.count - 1, Qt.BacktabFocusReason))
                        tab.focusOutside(false)
                } else if (!tab.focusCardAt(0, Qt.TabFocusReason)) {
                    tab.focusOutside(true)
                }
            }
        }
    }

    footer: Item { width: tab.width; height: 24 }

    // One menu for all the cards: it acts on the one it was opened on.
    PopupMenu {
        id: actions
        property Item target: null
        PopupMenuItem {
            text: actions.target ? actions.target.row.pinTitle || "" : ""
            symbol: actions.target ? actions.target.row.pinIcon || "" : ""
            onTriggered: if (actions.target) plans.togglePin(actions.target.key)
        }
        PopupMenuItem {
            text: qsTranslate("Dunmar", "Удалить")
            symbol: "trash.fill"
            destructive: true
            onTriggered: if (actions.target) actions.target.requestDelete()
        }
    }

    delegate: SwipeRow {
        id: swipeRow
        objectName: "planSwipe"
        required property var row
        required property string key
        required property int index
        width: tab.width
        height: planCard.implicitHeight
        pinned: row.pinned === true
        leadingIcon: row.pinIcon || ""
        leadingTitle: row.pinTitle || ""
        cardRadius: 20
        surface: "transparent"
        confirmTitle: row.deleteTitle || ""
        confirmMessage: plans.deleteMessage
        confirmAction: plans.deleteAction
        Accessible.name: row.title
        onPin: plans.togglePin(key)
        onRemove: app.deleteMeeting(key)
        // Delegates are reused: one set aside shuts its actions, gives the
        // keyboard back to the list and leaves the screen and the accessible
        // tree until it shows a card again.
        property bool pooled: false
        ListView.onPooled: {
            close()
            if (planCard.activeFocus) {
                planCard.focus = false
                tab.forceActiveFocus(Qt.OtherFocusReason)
            }
            pooled = true
            visible = false
        }
        ListView.onReused: {
            pooled = false
            visible = true
        }
        Accessible.ignored: pooled

        // Tab goes on to the next card in the list's order; past the last,
        // out of the list, and Shift+Tab past the first, to the header.
        function focusNeighbour(step, event) {
            event.accepted = true
            if (!tab.focusCardAt(index + step, step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason))
                tab.focusOutside(step > 0)
        }
        function focusCard(reason) { planCard.forceActiveFocus(reason) }

        PlanCard {
            id: planCard
            width: parent.width
            card: swipeRow.row
            onOpen: plans.open(swipeRow.key)
            onPinKey: plans.togglePin(swipeRow.key)
            onDeleteKey: swipeRow.requestDelete()
            onMenu: (x, y) => { actions.target = swipeRow; actions.popup(planCard, x, y) }
            Accessible.ignored: swipeRow.pooled
            // A click still gives the keyboard; Tab is steered by the list.
            focusPolicy: Qt.ClickFocus
            Keys.onTabPressed: event => swipeRow.focusNeighbour(1, event)
            Keys.onBacktabPressed: event => swipeRow.focusNeighbour(-1, event)
            // A card the keyboard reaches is scrolled into view.
            onActiveFocusChanged: if (activeFocus && focusReason !== Qt.MouseFocusReason) tab.positionViewAtIndex(swipeRow.index, ListView.Contain)
        }
    }

    // "Разбор звонка" and the round button that unfolds how a phone call
    // recording reaches this computer.
    component CallCard: Rectangle {
        id: callCard
        objectName: "callCard"
        readonly property color green: Theme.plain ? Qt.rgba(127 / 255, 199 / 255, 155 / 255, 1) : Qt.rgba(143 / 255, 209 / 255, 164 / 255, 1)
        readonly property color paleAccent: Theme.plain ? Qt.rgba(221 / 255, 231 / 255, 251 / 255, 1) : Qt.rgba(231 / 255, 229 / 255, 254 / 255, 1)
        readonly property color numberGround: Theme.plain ? Qt.rgba(24 / 255, 36 / 255, 65 / 255, 1) : Qt.rgba(43 / 255, 39 / 255, 65 / 255, 1)
        implicitHeight: callColumn.implicitHeight + 24
        radius: 18
        color: Theme.plain ? Qt.rgba(20 / 255, 27 / 255, 42 / 255, 1) : Qt.rgba(27 / 255, 29 / 255, 41 / 255, 1)

        Column {
            id: callColumn
            x: 12; y: 12
            width: parent.width - 24

            Row {
                width: parent.width
                spacing: 12
                PressButton {
                    id: importButton
                    objectName: "callImport"
                    width: parent.width - howButton.width - 12
                    scale_: 0.97
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTranslate("Dunmar", "Разбор звонка")
                    Accessible.description: qsTranslate("Dunmar", "Выбрать запись — план, как у совещания")
                    onClicked: plans.importCall()
                    Keys.onReturnPressed: plans.importCall()
                    Keys.onSpacePressed: plans.importCall()
                    contentItem: Row {
                        spacing: 10
                        Rectangle {
                            width: 34; height: 34; radius: 17
                            color: "#0b0b10"
                            border.width: importButton.activeFocus ? 2 : 0
                            border.color: Theme.accent
                            Symbol { anchors.centerIn: parent; name: "phone.fill"; size: 14; color: callCard.green }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 1
                            Text {
                                text: qsTranslate("Dunmar", "Разбор звонка")
                                textFormat: Text.PlainText
                                font: Theme.font(14.5, Font.Medium)
                                color: Theme.primaryText
                            }
                            Text {
                                text: qsTranslate("Dunmar", "Выбрать запись — план, как у совещания")
                                textFormat: Text.PlainText
                                font: Theme.font(11.5)
                                color: Theme.mutedText
                            }
                        }
                    }
                }
                FlatButton {
                    id: howButton
                    objectName: "callHow"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32; height: 32
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTranslate("Dunmar", "Как записать телефонный звонок")
                    onClicked: plans.toggleHow()
                    Keys.onReturnPressed: plans.toggleHow()
                    Keys.onSpacePressed: plans.toggleHow()
                    contentItem: Rectangle {
                        radius: 16
                        color: Theme.line
                        border.width: howButton.activeFocus ? 2 : 0
                        border.color: Theme.accent
                        Symbol { anchors.centerIn: parent; name: plans.howIcon; size: 13; bold: true; color: Theme.mutedText }
                    }
                }
            }

            Item {
                id: guideBox
                width: parent.width
                height: plans.howOpen ? guide.implicitHeight + 12 : 0
                clip: true
                visible: height > 0
                Behavior on height { MotionAnimation { motion: Curves.spring(0.35, 0.85) } }
                Column {
                    id: guide
                    objectName: "callGuide"
                    y: plans.howOpen ? 12 : 8
                    width: parent.width
                    spacing: 10
                    opacity: plans.howOpen ? 1 : 0
                    Behavior on y { MotionAnimation { motion: Curves.spring(0.35, 0.85) } }
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: qsTranslate("Dunmar", "Дунмар на компьютере не слышит телефонный разговор. Запись делает телефон или оператор, а Дунмар её разбирает.")
                        textFormat: Text.PlainText
                        font: Theme.font(12.5)
                        lineHeight: 1.15
                        color: Theme.mutedText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Repeater {
                        model: [
                            { number: "1", title: qsTranslate("Dunmar", "Телефон"),
                              text: qsTranslate("Dunmar", "Включите запись разговора на телефоне — кнопкой во время звонка или в настройках звонков.") },
                            { number: "2", title: qsTranslate("Dunmar", "Т-Мобайл и другие операторы"),
                              text: qsTranslate("Dunmar", "Скачайте запись в приложении или личном кабинете оператора.") },
                            { number: "3", title: qsTranslate("Dunmar", "На этот компьютер"),
                              text: qsTranslate("Dunmar", "Перенесите файл сюда — кабелем, через облако или почтой, — затем нажмите «Разбор звонка» или откройте файл с помощью Дунмара.") }
                        ]
                        delegate: Row {
                            required property var modelData
                            width: guide.width
                            spacing: 10
                            Rectangle {
                                width: 22; height: 22; radius: 11
                                color: callCard.numberGround
                                Text {
                                    anchors.centerIn: parent
                                    text: modelData.number
                                    textFormat: Text.PlainText
                                    font.family: Theme.monoFamily; font.pixelSize: 11; font.weight: Font.Medium
                                    color: callCard.paleAccent
                                    Accessible.ignored: true
                                }
                            }
                            Column {
                                width: parent.width - 32
                                spacing: 2
                                Text {
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: modelData.title
                                    textFormat: Text.PlainText
                                    font: Theme.font(13.5, Font.Medium)
                                    color: Theme.primaryText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Text {
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: modelData.text
                                    textFormat: Text.PlainText
                                    font: Theme.font(12.5)
                                    lineHeight: 1.15
                                    color: Theme.secondaryText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    component PlanCard: PressButton {
        id: cardButton
        property var card: ({})
        signal open()
        signal pinKey()
        signal deleteKey()
        signal menu(real x, real y)
        objectName: "planCard"
        scale_: 1
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: card.accessibleName || ""
        onClicked: open()
        Keys.onReturnPressed: open()
        Keys.onSpacePressed: open()
        Keys.onDeletePressed: deleteKey()
        Keys.onMenuPressed: menu(24, height / 2)
        Keys.onPressed: event => {
            if (event.key === Qt.Key_P && event.modifiers === Qt.NoModifier) { pinKey(); event.accepted = true }
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onClicked: mouse => cardButton.menu(mouse.x, mouse.y)
        }
        contentItem: Rectangle {
            implicitHeight: cardColumn.implicitHeight + 32
            radius: 20
            color: Theme.plain ? Qt.rgba(20 / 255, 27 / 255, 42 / 255, 1) : Qt.rgba(27 / 255, 29 / 255, 41 / 255, 1)
            border.width: cardButton.activeFocus ? 2 : 1
            border.color: cardButton.card.fresh || cardButton.activeFocus ? Theme.accent : Theme.line
            Column {
                id: cardColumn
                x: 16; y: 16
                width: parent.width - 32
                spacing: 10
                Row {
                    width: parent.width
                    spacing: 4
                    Symbol { id: kindMark; anchors.verticalCenter: parent.verticalCenter; name: cardButton.card.kindIcon || ""; size: 11.5; color: Theme.mutedText }
                    Text {
                        id: metaText
                        text: cardButton.card.meta || ""
                        textFormat: Text.PlainText
                        font: Theme.font(11.5)
                        color: Theme.mutedText
                    }
                    Item {
                        width: parent.width - kindMark.width - metaText.implicitWidth - dateText.implicitWidth
                               - (pinMark.visible ? pinMark.width + 4 : 0) - 12
                        height: 1
                    }
                    Symbol {
                        id: pinMark
                        anchors.verticalCenter: parent.verticalCenter
                        name: "pin.fill"; size: 10; color: Theme.accent
                        opacity: cardButton.card.pinned === true ? 1 : 0
                        scale: cardButton.card.pinned === true ? 1 : 0.3
                        visible: opacity > 0
                        Behavior on opacity { NumberAnimation { duration: 200 } }
                        Behavior on scale { MotionAnimation { motion: Curves.spring(0.35, 0.85) } }
                    }
                    Text {
                        id: dateText
                        text: cardButton.card.date || ""
                        textFormat: Text.PlainText
                        font: Theme.font(11.5)
                        color: Theme.mutedText
                    }
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: cardButton.card.title || ""
                    textFormat: Text.PlainText
                    font: Theme.font(18, Font.Medium)
                    color: Theme.primaryText
                }
                Row {
                    visible: cardButton.card.state === "processing"
                    spacing: 8
                    Spinner { size: 14; lineWidth: 1.6 }
                    Text { text: cardButton.card.statusText || ""; textFormat: Text.PlainText; font: Theme.font(12.5); color: Theme.mutedText }
                }
                Text {
                    visible: cardButton.card.state === "summary"
                    width: parent.width
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    wrapMode: Text.Wrap
                    text: cardButton.card.statusText || ""
                    textFormat: Text.PlainText
                    font: Theme.font(12.5)
                    color: Theme.secondaryText
                }
                Row {
                    visible: cardButton.card.state === "warning"
                    width: parent.width
                    spacing: 8
                    Symbol { name: "exclamationmark.circle"; size: 13; color: Theme.warningText }
                    Text {
                        width: parent.width - 24
                        wrapMode: Text.Wrap
                        text: cardButton.card.statusText || ""
                        textFormat: Text.PlainText
                        font: Theme.font(12.5)
                        color: Theme.secondaryText
                    }
                }
                Row {
                    id: progressRow
                    visible: cardButton.card.state === "progress"
                    width: parent.width
                    spacing: 6
                    readonly property var fills: cardButton.card.segments || []
                    Repeater {
                        model: progressRow.fills
                        delegate: Rectangle {
                            required property var modelData
                            anchors.verticalCenter: parent.verticalCenter
                            width: (progressRow.width - progressText.implicitWidth - 12 - 6 * (progressRow.fills.length - 1)) / Math.max(progressRow.fills.length, 1)
                            height: 4; radius: 2
                            color: Theme.line
                            Rectangle {
                                width: parent.width * modelData
                                height: 4; radius: 2
                                color: modelData >= 1 ? Theme.accent : Theme.brandStart
                            }
                        }
                    }
                    Text {
                        id: progressText
                        leftPadding: 6
                        text: cardButton.card.progressText || ""
                        textFormat: Text.PlainText
                        font.family: Theme.monoFamily; font.pixelSize: 12
                        color: Theme.secondaryText
                    }
                }
                Rectangle {
                    visible: cardButton.card.state === "progress"
                    width: parent.width
                    height: nextRow.implicitHeight + 18
                    radius: 12
                    color: Theme.deepSurface
                    Row {
                        id: nextRow
                        x: 11; y: 9
                        width: parent.width - 22
                        spacing: 8
                        Text { id: nextKicker; text: qsTranslate("Dunmar", "ДАЛЕЕ"); textFormat: Text.PlainText; font.family: Theme.monoFamily; font.pixelSize: 11; color: Theme.accent }
                        Text {
                            width: parent.width - nextKicker.implicitWidth - nextDue.implicitWidth - 16
                            elide: Text.ElideRight
                            text: cardButton.card.nextTitle || ""
                            textFormat: Text.PlainText
                            font: Theme.font(12.5)
                            color: Theme.primaryText
                        }
                        Text { id: nextDue; text: cardButton.card.nextDue || ""; textFormat: Text.PlainText; font: Theme.font(11.5); color: Theme.mutedText }
                    }
                }
            }
        }
    }
}

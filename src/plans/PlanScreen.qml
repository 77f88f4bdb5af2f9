import QtQuick
import QtQml.Models
import Dunmar.Kit
import Dunmar.Plans.Models

// One meeting's plan screen: the top bar, the header, the speakers, the
// switch between plan, summary and transcript (two columns from 1000 px on),
// or the recorded-only card before any analysis. Escape closes the naming
// dialog first, then goes back to the plans.
FocusScope {
    id: screen
    required property QtObject app
    property string meetingId
    signal dismiss()
    focus: true
    Component.onCompleted: Qt.callLater(() => screen.forceActiveFocus())
    // The containers that show the screen take the focus as they settle; it
    // comes back here, so that Escape and Tab start from the screen.
    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() {
            const focused = screen.Window.window ? screen.Window.window.activeFocusItem : null
            for (let p = screen.parent; p && focused; p = p.parent) {
                if (p === focused) {
                    screen.forceActiveFocus()
                    return
                }
            }
        }
    }

    PlanScreenModel {
        id: plan
        host: app.planHost
        nav: app.nav
        meetings: app.meetings
        team: app.team
        reminders: app.reminders
        tasks: app.tasks
        voice: app.voice
        meetingId: screen.meetingId
        width: scroller.width
    }

    // The speaker being named: its id, or -1.
    property int renaming: -1

    Keys.onEscapePressed: {
        if (plan.confirmDelete)
            plan.cancelDelete()
        else if (plan.shareItems.length > 0)
            plan.shareFinished()
        else if (renaming >= 0)
            renaming = -1
        else if (Object.keys(plan.assignTarget).length > 0)
            plan.closeAssign()
        else
            plan.back()
    }

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    Item {
        id: topBar
        width: parent.width
        height: 52
        visible: plan.found
        PressButton {
            id: backButton
            objectName: "planBack"
            x: 26
            anchors.verticalCenter: parent.verticalCenter
            scale_: 0.94
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTranslate("Dunmar", "Планы")
            onClicked: plan.back()
            Keys.onReturnPressed: plan.back()
            contentItem: Row {
                spacing: 2
                Symbol { anchors.verticalCenter: parent.verticalCenter; name: "chevron.left"; size: 18; color: Theme.accent }
                Text { text: qsTranslate("Dunmar", "Планы"); textFormat: Text.PlainText; font: Theme.font(15); color: Theme.accent }
            }
        }

        // The action row: share menu, copy, re-analysis, delete.
        Row {
            objectName: "planActions"
            visible: plan.analysed
            anchors.right: parent.right
            anchors.rightMargin: 26
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            PressButton {
                id: shareButton
                objectName: "planShare"
                anchors.verticalCenter: parent.verticalCenter
                scale_: 0.94
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.ButtonMenu
                Accessible.name: qsTranslate("Dunmar", "Поделиться")
                onClicked: shareMenu.popup(shareButton, shareButton.width - shareMenu.implicitWidth, shareButton.height + 4)
                Keys.onReturnPressed: clicked()
                Keys.onSpacePressed: clicked()
                contentItem: Rectangle {
                    implicitWidth: 38
                    implicitHeight: 38
                    radius: 19
                    color: Theme.deepSurface
                    border.width: shareButton.activeFocus ? 2 : 1
                    border.color: shareButton.activeFocus ? Theme.accent : Theme.border
                    Symbol { anchors.centerIn: parent; name: "square.and.arrow.up"; size: 16; color: Theme.primaryText }
                }
            }
            CircleButton {
                objectName: "planCopy"
                symbol: "doc.on.doc"
                label: qsTranslate("Dunmar", "Скопировать план")
                onActivated: plan.copyPlan()
            }
            CircleButton {
                objectName: "planReanalyse"
                symbol: "arrow.triangle.2.circlepath"
                label: qsTranslate("Dunmar", "Разобрать заново")
                spinning: plan.view.analysingThis === true
                enabled: plan.view.canReanalyse === true
                onActivated: plan.reanalyse()
            }
            CircleButton {
                objectName: "planDelete"
                symbol: "trash"
                label: qsTranslate("Dunmar", "Удалить запись")
                onActivated: plan.askDelete()
            }
        }

        PopupMenu {
            id: shareMenu
            PopupMenuItem {
                objectName: "shareSummary"
                text: qsTranslate("Dunmar", "Итоги участникам")
                symbol: "text.badge.checkmark"
                onTriggered: plan.shareSummary()
            }
            PopupMenuItem {
                objectName: "shareLetter"
                text: qsTranslate("Dunmar", "Письмо по итогам")
                symbol: "envelope.badge"
                onTriggered: plan.writeLetter()
            }
            PopupMenuItem {
                objectName: "sharePdf"
                text: qsTranslate("Dunmar", "Протокол PDF")
                symbol: "doc.richtext"
                onTriggered: plan.sharePDF()
            }
            PopupMenuItem {
                objectName: "shareNextMeeting"
                text: qsTranslate("Dunmar", "Назначить следующую встречу")
                symbol: "calendar.badge.plus"
                onTriggered: plan.scheduleNextMeeting()
            }
        }
    }

    // An icon button of the action row: the symbol in a 34 px circle; while
    // spinning it turns once a second.
    component CircleButton: PressButton {
        id: circle
        property string symbol
        property string label
        property bool spinning: false
        signal activated()
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        scale_: 0.94
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: label
        onClicked: circle.activated()
        Keys.onReturnPressed: if (enabled) circle.activated()
        Keys.onSpacePressed: if (enabled) circle.activated()
        contentItem: Rectangle {
            implicitWidth: 34
            implicitHeight: 34
            radius: 17
            color: Theme.deepSurface
            opacity: circle.enabled ? 1 : 0.5
            border.width: circle.activeFocus ? 2 : 1
            border.color: circle.activeFocus ? Theme.accent : Theme.border
            Symbol {
                id: glyph
                anchors.centerIn: parent
                name: circle.symbol
                size: 14
                color: Theme.secondaryText
                RotationAnimation on rotation {
                    running: circle.spinning && glyph.visible
                    from: 0; to: 360
                    duration: 1000
                    loops: Animation.Infinite
                    onRunningChanged: if (!running) glyph.rotation = 0
                }
            }
        }
    }

    // The content column: at most 1400 wide; its main part leaves the wide
    // layout's right column 380 and the gap 32.
    readonly property real columnWidth: Math.min(scroller.width - 64, 1400)
    readonly property real mainWidth: plan.wide ? columnWidth - 380 - 32 : columnWidth

    // The scrolling area. Its header is the page's top (header, speakers,
    // segment switch, the wide layout's right column beside what follows);
    // its rows are the transcript's turns or the plan's rows, made only near
    // the view, or the one page of the summary.
    ListView {
        id: scroller
        objectName: "planScroller"
        anchors.top: topBar.bottom
        anchors.bottom: selectionBar.visible ? selectionBar.top : parent.bottom
        width: parent.width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        visible: plan.found
        topMargin: 6
        bottomMargin: 40
        readonly property bool planShown: plan.analysed && plan.content === "plan"
        spacing: planShown ? 0 : 14
        currentIndex: -1
        highlightFollowsCurrentItem: false
        keyNavigationEnabled: false
        reuseItems: true
        model: plan.analysed && plan.content === "text" ? turns : planShown ? planRows : tabPage
        header: pageTop
        footer: pageEnd

        // Gives row i the keyboard, its first control going forward and its
        // last going back, made first when it was far from the view; rows
        // without controls are passed over. False when there is no such row.
        function focusRow(i, forward) {
            for (; i >= 0 && i < count; i += forward ? 1 : -1) {
                positionViewAtIndex(i, ListView.Contain)
                const slot = itemAtIndex(i)
                if (slot && slot.takeFocus(forward))
                    return true
            }
            return false
        }
        // Tab or Shift+Tab on a control of item `within` (a row or the
        // header): within it the chain goes on; out of it, to the row next
        // to `index` (the header: -1), else past the rows.
        function tab(event, forward, within, index) {
            const from = scroller.Window.activeFocusItem
            const next = from ? from.nextItemInFocusChain(forward) : null
            if (next && screen.holds(within, next)) {
                event.accepted = false
                return
            }
            if (!planShown) {
                event.accepted = false
                return
            }
            if (focusRow(index + (forward ? 1 : -1), forward)) {
                event.accepted = true
            } else if (!forward && index >= 0) {
                event.accepted = screen.focusHeaderEnd()
            } else if (forward) {
                (selectionBar.visible ? delegateButton : backButton).forceActiveFocus(Qt.TabFocusReason)
                event.accepted = true
            } else {
                event.accepted = false
            }
        }
    }

    // Tab on the header's controls: past the last one, to the plan's rows.
    function tabInHeader(event) {
        if (scroller.headerItem)
            scroller.tab(event, true, scroller.headerItem, -1)
        else
            event.accepted = false
    }
    function holds(within, item) {
        for (let p = item; p; p = p.parent) {
            if (p === within)
                return true
        }
        return false
    }
    // The header's last control takes the keyboard (Shift+Tab from the first row).
    function focusHeaderEnd() {
        const head = scroller.headerItem
        if (!head)
            return false
        let last = null
        for (let item = head.nextItemInFocusChain(true), n = 0; item && holds(head, item) && n < 500; ++n) {
            last = item
            item = item.nextItemInFocusChain(true)
            if (item === last)
                break
        }
        if (!last)
            return false
        // Scrolled into view first.
        const top = last.mapToItem(scroller.contentItem, 0, 0).y - 12
        const bottom = top + last.height + 24
        if (top < scroller.contentY)
            scroller.contentY = top
        else if (bottom > scroller.contentY + scroller.height)
            scroller.contentY = bottom - scroller.height
        last.forceActiveFocus(Qt.BacktabFocusReason)
        return true
    }

    // The plan's rows: the selection toggle, each stage and its tasks, the
    // whole-plan button; made only near the view.
    DelegateModel {
        id: planRows
        model: plan.planRows
        delegate: planRow
    }

    // The turns through a model of their own: a delegate set on the view
    // itself would take the place of the page's ObjectModel.
    DelegateModel {
        id: turns
        model: plan.transcript
        delegate: turnRow
    }

    Component {
        id: pageTop
        Item {
            // How far the right column reaches below this header.
            readonly property real overhang: rightColumn.visible ? Math.max(0, switcher.y + rightColumn.height - height) : 0
            width: scroller.width
            height: column.implicitHeight + (plan.analysed ? column.spacing : 0)

            Column {
                id: column
                x: 32
                width: screen.columnWidth
                spacing: 18

                Column {
                    width: parent.width
                    spacing: 8
                    Row {
                        spacing: 4
                        Symbol { anchors.verticalCenter: parent.verticalCenter; name: plan.view.kindIcon || ""; size: 12; color: Theme.secondaryText }
                        Text {
                            objectName: "planKicker"
                            text: plan.view.kicker || ""
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            font: Theme.font(12)
                            color: Theme.secondaryText
                        }
                    }
                    Text {
                        objectName: "planTitle"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: plan.view.title || ""
                        textFormat: Text.PlainText
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        font: Theme.font(28, Font.Medium)
                        color: Theme.primaryText
                    }
                    Row {
                        visible: plan.view.analysingThis === true
                        spacing: 4
                        Symbol { name: "sparkles"; size: 12.5; color: Theme.accent }
                        Text { text: qsTranslate("Dunmar", "Разбираю заново: этапы, сроки, ответственные"); textFormat: Text.PlainText; font: Theme.font(12.5); color: Theme.secondaryText }
                    }
                    Row {
                        visible: plan.view.progressShown === true
                        topPadding: 2
                        spacing: 10
                        ProgressBar { anchors.verticalCenter: parent.verticalCenter; width: Math.min(column.width - 120, 420); height: 5; glow: true; value: plan.view.progress || 0 }
                        Text {
                            objectName: "planProgress"
                            text: plan.view.progressText || ""
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            font.family: Theme.monoFamily; font.pixelSize: 12
                            color: Theme.accent
                        }
                    }
                }

                RecordedOnly {
                    visible: !plan.analysed
                    active: visible
                    width: parent.width
                    model: plan
                }

                // The narrow layout's speakers.
                SpeakersBlock {
                    visible: plan.analysed && !plan.wide && (plan.view.speakers || []).length > 0
                    width: parent.width
                }

                SegmentSwitch {
                    id: switcher
                    visible: plan.analysed
                    width: screen.mainWidth
                }
            }

            Column {
                id: rightColumn
                objectName: "planRightColumn"
                visible: plan.analysed && plan.wide
                x: column.x + screen.mainWidth + 32
                y: switcher.y
                width: 380
                spacing: 22
                Rectangle {
                    visible: plan.view.summaryCard === true
                    width: parent.width
                    height: wideSummary.implicitHeight + 36
                    radius: 18
                    color: Theme.controlSurface
                    Loader { id: wideSummary; x: 18; y: 18; width: parent.width - 36; sourceComponent: summaryView; active: plan.wide }
                }
                Column {
                    visible: (plan.view.speakers || []).length > 0
                    width: parent.width
                    spacing: 10
                    SectionLabel { label: qsTranslate("Dunmar", "Голоса") }
                    SpeakersBlock { width: parent.width }
                }
            }
        }
    }

    // The summary, the one row below the switch on its tab.
    ObjectModel {
        id: tabPage
        Item {
            width: scroller.width
            height: tabContent.implicitHeight
            Loader {
                id: tabContent
                x: 32
                width: screen.mainWidth
                active: plan.analysed && plan.content === "summary"
                sourceComponent: summaryView
            }
        }
    }

    // Room for the right column where it reaches below the rows.
    Component {
        id: pageEnd
        Item {
            width: scroller.width
            height: scroller.headerItem
                ? Math.max(0, scroller.headerItem.y + scroller.headerItem.height + scroller.headerItem.overhang - y) : 0
        }
    }

    component SegmentSwitch: Rectangle {
        height: 38
        radius: 12
        color: Theme.controlSurface
        Row {
            x: 3; y: 3
            width: parent.width - 6
            height: parent.height - 6
            Repeater {
                model: plan.segments
                delegate: FlatButton {
                    id: segment
                    required property var modelData
                    objectName: "planSegment"
                    width: parent.width / plan.segments.length
                    height: parent.height
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.label
                    Accessible.selected: modelData.selected
                    onClicked: plan.chooseTab(modelData.tab)
                    Keys.onReturnPressed: plan.chooseTab(modelData.tab)
                    Keys.onSpacePressed: plan.chooseTab(modelData.tab)
                    Keys.onTabPressed: event => screen.tabInHeader(event)
                    contentItem: Rectangle {
                        radius: 9
                        color: segment.modelData.selected ? Theme.deepSurface : "transparent"
                        border.width: segment.modelData.selected || segment.activeFocus ? 1 : 0
                        border.color: segment.activeFocus ? Theme.accent : Theme.border
                        Text {
                            anchors.centerIn: parent
                            text: segment.modelData.label
                            textFormat: Text.PlainText
                            font: Theme.font(13, Font.Medium)
                            color: segment.modelData.selected ? Theme.primaryText : Theme.mutedText
                        }
                    }
                }
            }
        }
    }

    component SpeakersBlock: Column {
        spacing: 8
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: plan.view.speakers || []
                delegate: PressButton {
                    id: chip
                    required property var modelData
                    objectName: "speakerChip"
                    scale_: 0.94
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.name + " " + modelData.percent
                    onClicked: screen.startRenaming(modelData.id, modelData.name)
                    Keys.onReturnPressed: screen.startRenaming(modelData.id, modelData.name)
                    Keys.onTabPressed: event => screen.tabInHeader(event)
                    contentItem: Rectangle {
                        implicitWidth: chipRow.implicitWidth + 22
                        implicitHeight: chipRow.implicitHeight + 12
                        radius: height / 2
                        color: Theme.deepSurface
                        border.width: chip.activeFocus ? 2 : 1
                        border.color: chip.activeFocus ? Theme.accent : Theme.border
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 7
                            Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 8; height: 8; radius: 4; color: Theme.palette(chip.modelData.color) }
                            Text { text: chip.modelData.name; textFormat: Text.PlainText; font: Theme.font(12.5); color: Theme.primaryText }
                            Text { text: chip.modelData.percent; textFormat: Text.PlainText; font.family: Theme.monoFamily; font.pixelSize: 11; color: Theme.secondaryText }
                            Symbol { anchors.verticalCenter: parent.verticalCenter; name: "pencil"; size: 10; color: Theme.dimText }
                        }
                    }
                }
            }
        }
        Item {
            id: bar
            width: parent.width
            height: 6
            readonly property var speakers: plan.view.speakers || []
            Row {
                spacing: 2
                Repeater {
                    model: bar.speakers
                    delegate: Rectangle {
                        required property var modelData
                        width: Math.max(2, modelData.share * (bar.width - 2 * (bar.speakers.length - 1)))
                        height: 6
                        radius: 3
                        color: Theme.palette(modelData.color)
                    }
                }
            }
        }
    }

    // One row of the plan: its piece by kind, at the content column.
    Component {
        id: planRow
        FocusScope {
            id: slot
            required property var row
            required property string key
            required property int index
            width: scroller.width
            height: piece.height

            function takeFocus(forward) { return piece.item ? piece.item.takeFocus(forward) : false }
            function tabbed(event, forward) { scroller.tab(event, forward, slot, slot.index) }
            // A delegate set aside for reuse leaves the screen, the keyboard's
            // chain and the accessible tree until it shows a row again.
            ListView.onPooled: {
                if (piece.item && piece.item.park)
                    piece.item.park()
                visible = false
            }
            ListView.onReused: {
                visible = true
                if (piece.item && piece.item.unpark)
                    piece.item.unpark()
            }

            Loader {
                id: piece
                x: 32
                width: screen.mainWidth
                sourceComponent: slot.row.kind === "task" ? taskPiece
                    : slot.row.kind === "stage" ? stagePiece
                    : slot.row.kind === "top" ? topPiece : endPiece
            }

            Component {
                id: stagePiece
                StageView {
                    stage: slot.row
                    screenModel: plan
                    onTabbed: (event, forward) => slot.tabbed(event, forward)
                }
            }

            // A task on its piece of the stage's card, swiping to "Поручить"
            // or "Удалить"; the rail runs past it to the next stage.
            Component {
                id: taskPiece
                Item {
                    id: taskPlace
                    readonly property var task: slot.row
                    height: card.height + (task.last ? 22 : 0)
                    function takeFocus(forward) { return taskContent.takeFocus(forward) }
                    // Its swipe shut, and no tick animated while it takes another task.
                    function park() {
                        taskSwipe.close()
                        taskContent.animated = false
                    }
                    function unpark() { Qt.callLater(() => taskContent.animated = true) }
                    Rectangle {
                        visible: taskPlace.task.stageLast !== true
                        x: 14.25
                        width: 1.5
                        height: parent.height - (taskPlace.task.last ? 2 : 0)
                        color: taskPlace.task.stageDone ? Theme.accent : Theme.line
                    }
                    Item {
                        id: card
                        x: 44
                        width: parent.width - 44
                        height: taskSwipe.implicitHeight
                        clip: true
                        Rectangle {
                            y: taskPlace.task.first ? 0 : -16
                            width: parent.width
                            height: parent.height + (taskPlace.task.first ? 0 : 16) + (taskPlace.task.last ? 0 : 16)
                            radius: 14
                            color: Theme.controlSurface
                        }
                        SwipeRow {
                            id: taskSwipe
                            width: parent.width
                            leadingIcon: "person.crop.circle.badge.plus"
                            leadingTitle: qsTranslate("Dunmar", "Поручить")
                            surface: "transparent"
                            onPin: plan.assign(taskPlace.task.id)
                            onRemove: plan.deleteTask(taskPlace.task.id)
                            PlanTaskRow {
                                id: taskContent
                                x: 12
                                width: card.width - 24
                                task: taskPlace.task
                                screenModel: plan
                                app: screen.app
                                onTabbed: (event, forward) => slot.tabbed(event, forward)
                            }
                        }
                    }
                }
            }

            // The selection toggle above the stages, or the no-stages text.
            Component {
                id: topPiece
                Item {
                    height: plan.view.hasStages === true ? 42 : noStages.implicitHeight
                    function takeFocus(forward) {
                        if (!selectToggle.visible)
                            return false
                        selectToggle.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                        return true
                    }
                    Text {
                        id: noStages
                        visible: plan.view.hasStages !== true
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: plan.view.noStagesText || ""
                        textFormat: Text.PlainText
                        font: Theme.font(14.5)
                        color: Theme.secondaryText
                    }
                    FlatButton {
                        id: selectToggle
                        objectName: "planSelectToggle"
                        visible: plan.view.hasStages === true
                        anchors.right: parent.right
                        height: 32
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: plan.selecting ? qsTranslate("Dunmar", "Отмена") : qsTranslate("Dunmar", "Выбрать")
                        onClicked: plan.toggleSelectionMode()
                        Keys.onReturnPressed: plan.toggleSelectionMode()
                        Keys.onTabPressed: event => slot.tabbed(event, true)
                        Keys.onBacktabPressed: event => slot.tabbed(event, false)
                        contentItem: Rectangle {
                            implicitWidth: toggleRow.implicitWidth + 24
                            radius: 16
                            color: Theme.deepSurface
                            border.width: selectToggle.activeFocus ? 2 : 0
                            border.color: Theme.accent
                            Row {
                                id: toggleRow
                                anchors.centerIn: parent
                                spacing: 4
                                Symbol { anchors.verticalCenter: parent.verticalCenter; name: plan.selecting ? "xmark" : "checklist"; size: 12; color: Theme.accent }
                                Text { text: selectToggle.Accessible.name; textFormat: Text.PlainText; font: Theme.font(13.5, Font.Medium); color: Theme.accent }
                            }
                        }
                    }
                }
            }

            Component {
                id: endPiece
                PressButton {
                    id: wholePlan
                    objectName: "planWholePlan"
                    scale_: 0.97
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: plan.view.wholePlanLabel || ""
                    onClicked: plan.toggleWholePlan()
                    Keys.onReturnPressed: plan.toggleWholePlan()
                    Keys.onTabPressed: event => slot.tabbed(event, true)
                    Keys.onBacktabPressed: event => slot.tabbed(event, false)
                    function takeFocus(forward) {
                        forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                        return true
                    }
                    contentItem: Rectangle {
                        implicitHeight: 48
                        radius: 14
                        color: "transparent"
                        border.width: wholePlan.activeFocus ? 2 : 1
                        border.color: Theme.accent
                        Row {
                            anchors.centerIn: parent
                            spacing: 6
                            Symbol { anchors.verticalCenter: parent.verticalCenter; name: plan.view.wholePlanIcon || ""; size: 14; color: Theme.accent }
                            Text { text: wholePlan.Accessible.name; textFormat: Text.PlainText; font: Theme.font(14.5, Font.Medium); color: Theme.accent }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: summaryView
        Column {
            spacing: 18
            Column {
                width: parent.width
                spacing: 8
                SectionLabel { label: qsTranslate("Dunmar", "О чём говорили"); color: Theme.accent }
                Text {
                    objectName: "planSummary"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: plan.view.summary || ""
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: Theme.font(15)
                    color: Theme.secondaryText
                }
            }
            SummaryBox { title: qsTranslate("Dunmar", "Решили"); items: plan.view.decisions || []; icon: "checkmark.circle.fill"; tint: Theme.plain ? Qt.rgba(127 / 255, 199 / 255, 155 / 255, 1) : Qt.rgba(143 / 255, 209 / 255, 164 / 255, 1) }
            SummaryBox { title: qsTranslate("Dunmar", "Осталось решить"); items: plan.view.questions || []; icon: "questionmark.circle.fill"; tint: Theme.warningText }
        }
    }

    component SummaryBox: Column {
        id: box
        property string title
        property var items: []
        property string icon
        property color tint
        visible: items.length > 0
        width: parent ? parent.width : 0
        spacing: 8
        Item {
            width: parent.width
            height: boxLabel.implicitHeight
            SectionLabel { id: boxLabel; label: box.title; color: box.tint }
            Text { anchors.right: parent.right; text: box.items.length; font.family: Theme.monoFamily; font.pixelSize: 11; color: Theme.mutedText }
        }
        Rectangle {
            width: parent.width
            height: boxRows.implicitHeight + 4
            radius: 14
            color: Theme.deepSurface
            border.width: 1
            border.color: Qt.rgba(box.tint.r, box.tint.g, box.tint.b, 0.22)
            Column {
                id: boxRows
                x: 14; y: 2
                width: parent.width - 28
                Repeater {
                    model: box.items
                    delegate: Row {
                        required property var modelData
                        width: boxRows.width
                        topPadding: 10; bottomPadding: 10
                        spacing: 10
                        Symbol { name: box.icon; size: 14; color: box.tint }
                        Text {
                            width: parent.width - 24
                            wrapMode: Text.Wrap
                            text: modelData
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            font: Theme.font(14.5)
                            color: Theme.primaryText
                        }
                    }
                }
            }
        }
    }

    Component {
        id: turnRow
        Item {
            id: turn
            required property var row
            width: scroller.width
            height: turnLine.height
            Row {
                id: turnLine
                x: 32
                width: screen.mainWidth
                spacing: 12
                Rectangle { width: 3; height: turnColumn.implicitHeight; radius: 2; color: Theme.palette(turn.row.color); opacity: 0.8 }
                Column {
                    id: turnColumn
                    width: parent.width - 15
                    spacing: 3
                    Row {
                        spacing: 8
                        Text { text: turn.row.name; textFormat: Text.PlainText; font: Theme.font(12.5, Font.Medium); color: Theme.palette(turn.row.color) }
                        Text { text: turn.row.time; textFormat: Text.PlainText; font.family: Theme.monoFamily; font.pixelSize: 11; color: Theme.mutedText }
                        Row {
                            visible: turn.row.marked
                            spacing: 4
                            Symbol { name: "flag.fill"; size: 11; color: Theme.warningText }
                            Text {
                                text: qsTranslate("Dunmar", "отметка")
                                textFormat: Text.PlainText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                font: Theme.font(11)
                                color: Theme.warningText
                            }
                        }
                    }
                    Text {
                        objectName: "planTurn"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: turn.row.text
                        textFormat: Text.PlainText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: turn.row.name + " " + turn.row.time + ": " + text
                        font: Theme.font(14.5)
                        color: Theme.secondaryText
                    }
                }
            }
        }
    }

    // The selection bar.
    Rectangle {
        id: selectionBar
        visible: plan.selecting && plan.found
        anchors.bottom: parent.bottom
        width: parent.width
        height: 68
        color: Theme.controlSurface
        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.06) }
        Text {
            objectName: "planSelectionText"
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            text: plan.selectionText
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font: Theme.font(14, Font.Medium)
            color: Theme.primaryText
        }
        PressButton {
            id: delegateButton
            objectName: "planDelegate"
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            scale_: 0.94
            enabled: plan.selectedCount > 0
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: plan.delegateText
            onClicked: plan.delegateSelection()
            Keys.onReturnPressed: plan.delegateSelection()
            contentItem: Rectangle {
                implicitWidth: delegateRow.implicitWidth + 36
                implicitHeight: 44
                radius: 22
                color: Theme.accent
                opacity: delegateButton.enabled ? 1 : 0.5
                Row {
                    id: delegateRow
                    anchors.centerIn: parent
                    spacing: 4
                    Symbol { anchors.verticalCenter: parent.verticalCenter; name: "paperplane.fill"; size: 13; color: Theme.onAccent }
                    Text { text: plan.delegateText; textFormat: Text.PlainText; font: Theme.font(14.5, Font.DemiBold); color: Theme.onAccent }
                }
            }
        }
    }

    // The assignment sheet of the team area, shown over the screen while a
    // target is set; without that view nothing is shown.
    LayeredCover {
        id: assignCover
        readonly property url viewUrl: (ViewRegistry.names, ViewRegistry.url("sheet.assign"))
        anchors.fill: parent
        presented: Object.keys(plan.assignTarget).length > 0 && viewUrl.toString() !== ""
        source: viewUrl
        properties: Object.assign({ app: screen.app }, plan.assignTarget)
        onDismissed: plan.closeAssign()
        Connections {
            target: assignCover.item
            ignoreUnknownSignals: true
            function onDismiss() { plan.closeAssign() }
            function onSelectionEnded() { plan.endSelection() }
        }
    }

    // The share sheet over the screen, for what the screen asked to share.
    Rectangle {
        anchors.fill: parent
        visible: plan.shareItems.length > 0
        color: Qt.rgba(0, 0, 0, 0.5)
        MouseArea { anchors.fill: parent; onClicked: plan.shareFinished() }
        ShareSheet {
            id: shareSheet
            objectName: "planShareSheet"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 360)
            items: plan.shareItems
            subject: plan.shareSubject
            visible: parent.visible
            onVisibleChanged: if (visible) forceActiveFocus()
            onFinished: (action, completed) => { plan.shareFinished(); screen.forceActiveFocus() }
        }
    }

    // The deletion's confirmation.
    Rectangle {
        anchors.fill: parent
        visible: plan.confirmDelete
        color: Qt.rgba(0, 0, 0, 0.5)
        onVisibleChanged: if (visible) deleteCancel.forceActiveFocus()
        MouseArea { anchors.fill: parent; onClicked: plan.cancelDelete() }
        Rectangle {
            objectName: "deleteDialog"
            anchors.centerIn: parent
            width: 360
            height: deleteColumn.implicitHeight + 36
            radius: 16
            color: Theme.menuSurface
            Accessible.role: Accessible.Dialog
            Accessible.name: plan.deleteTitle
            MouseArea { anchors.fill: parent }
            Column {
                id: deleteColumn
                x: 18; y: 18
                width: parent.width - 36
                spacing: 14
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: plan.deleteTitle
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: Theme.font(16, Font.Medium)
                    color: Theme.primaryText
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: qsTranslate("Dunmar", "Звук, расшифровка и план удалятся с этого компьютера. Задачи, уже отправленные в «Напоминания» Дунмара, останутся.")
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
                        objectName: "deleteCancel"
                        text: qsTranslate("Dunmar", "Отмена")
                        Accessible.name: text
                        Keys.onReturnPressed: plan.cancelDelete()
                        Keys.onEscapePressed: plan.cancelDelete()
                        onClicked: plan.cancelDelete()
                    }
                    TextButton {
                        objectName: "deleteConfirm"
                        text: qsTranslate("Dunmar", "Удалить запись и план")
                        Accessible.name: text
                        destructive: true
                        Keys.onReturnPressed: plan.deleteConfirmed()
                        Keys.onEscapePressed: plan.cancelDelete()
                        onClicked: plan.deleteConfirmed()
                    }
                }
            }
        }
    }

    function startRenaming(id, name) {
        nameField.text = name
        renaming = id
        nameField.forceActiveFocus()
    }

    // The naming dialog.
    Rectangle {
        anchors.fill: parent
        visible: screen.renaming >= 0
        color: Qt.rgba(0, 0, 0, 0.5)
        MouseArea { anchors.fill: parent; onClicked: screen.renaming = -1 }
        Rectangle {
            objectName: "renameDialog"
            anchors.centerIn: parent
            width: 320
            height: dialogColumn.implicitHeight + 36
            radius: 16
            color: Theme.menuSurface
            Accessible.role: Accessible.Dialog
            Accessible.name: qsTranslate("Dunmar", "Имя голоса")
            MouseArea { anchors.fill: parent }
            Column {
                id: dialogColumn
                x: 18; y: 18
                width: parent.width - 36
                spacing: 14
                Text { text: qsTranslate("Dunmar", "Имя голоса"); textFormat: Text.PlainText; font: Theme.font(16, Font.Medium); color: Theme.primaryText }
                InputField {
                    id: nameField
                    objectName: "renameField"
                    width: parent.width
                    placeholderText: qsTranslate("Dunmar", "Например, Марина")
                    Accessible.name: qsTranslate("Dunmar", "Имя голоса")
                    Keys.onEscapePressed: screen.renaming = -1
                    onAccepted: screen.finishRenaming()
                }
                Row {
                    anchors.right: parent.right
                    spacing: 10
                    TextButton {
                        objectName: "renameCancel"
                        text: qsTranslate("Dunmar", "Отмена")
                        Accessible.name: text
                        onClicked: screen.renaming = -1
                    }
                    TextButton {
                        objectName: "renameDone"
                        accent: true
                        text: qsTranslate("Dunmar", "Готово")
                        Accessible.name: text
                        onClicked: screen.finishRenaming()
                    }
                }
            }
        }
    }

    function finishRenaming() {
        if (renaming >= 0)
            plan.renameSpeaker(renaming, nameField.text)
        renaming = -1
        screen.forceActiveFocus()
    }
}

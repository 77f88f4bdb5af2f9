import QtQuick
import Dunmar.Kit
import Dunmar.Tasks
import Dunmar.People
import Dunmar.Team.Models

// The assignments tab, one list: above the rows (its header) the composer,
// the suggestions from meetings, the board, the signature and the
// acquaintances; then the open assignments by section, the archive's toggle
// and the archive. Only the rows near the view are made. Rows take the
// keyboard: Tab reaches them (the list scrolls to the row), Space ticks,
// Return sends, P pins, Delete withdraws, the menu key opens the row menu.
FocusScope {
    id: tab
    required property QtObject app
    property alias model: tabModel
    property bool picking: false
    // The tab scrolls its own list: the shell gives it the viewport's height.
    readonly property bool scrollsItself: true
    implicitWidth: 420
    implicitHeight: 600

    TeamLook { id: look }
    property alias rowLook: look

    TeamTabModel {
        id: tabModel
        team: app.team
        flow: app.delegations
        meetings: app.meetings
        people: app.people
        nav: app.nav
        members: app.members
        cloud: app.cloud
        listed: tab.openStep >= 2
    }

    // Each time the tab comes into sight (it may be made ahead, hidden).
    Component.onCompleted: if (visible) tabModel.appeared()
    onVisibleChanged: if (visible) tabModel.appeared()

    // The tab opens in steps, one a frame: the composer, then the board and
    // the people, then the list worked out, then its rows made.
    property int openStep: 0
    Connections {
        target: tab.openStep < 3 ? tab.Window.window : null
        function onFrameSwapped() { tab.openStep += 1 }
    }

    ListView {
        id: list
        objectName: "teamList"
        anchors.fill: parent
        clip: true
        model: tab.openStep >= 3 ? tabModel.rows : null
        currentIndex: -1
        highlightFollowsCurrentItem: false
        keyNavigationEnabled: false
        cacheBuffer: 400
        reuseItems: true

        // Row i in view, as the current one.
        function show(i) {
            currentIndex = i
            positionViewAtIndex(i, ListView.Contain)
        }
        // Gives row i the keyboard, made first if it was far from the view;
        // false when there is no such row.
        function focusRow(i) {
            if (i < 0 || i >= count)
                return false
            positionViewAtIndex(i, ListView.Contain)
            const slot = itemAtIndex(i)
            if (!slot || !slot.content)
                return false
            slot.content.forceActiveFocus(Qt.TabFocusReason)
            return true
        }

        header: Item {
            id: head
            width: list.width
            height: stack.implicitHeight + 16 + 14

            function takeRequest() {
                if (tabModel.takeComposeRequest()) {
                    whatEdit.text = tabModel.what
                    whoEdit.text = tabModel.who
                    whatEdit.forceActiveFocus(Qt.OtherFocusReason)
                }
            }
            function submit(share) {
                if (tabModel.submit(share)) {
                    whatEdit.text = ""
                    if (share)
                        whoEdit.text = ""
                    tab.forceActiveFocus(Qt.OtherFocusReason)
                }
            }
            function storeName() {
                const name = tabModel.saveName(nameEdit.text)
                if (name !== "")
                    app.settings.myName = name
            }
            // The recipient the model now holds, into the field.
            function showWho() { whoEdit.text = tabModel.who }

            Component.onCompleted: takeRequest()
            Connections {
                target: app.nav
                function onComposeForChanged() { head.takeRequest() }
            }

            Column {
                id: stack
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 14

                // The composer.
                Rectangle {
                    id: composer
                    objectName: "teamComposer"
                    width: parent.width
                    height: composerColumn.implicitHeight + 28
                    radius: 18
                    color: look.card
                    border.width: 1
                    border.color: tabModel.canSubmit ? look.borderReady : look.borderIdle
                    Behavior on border.color { ColorAnimation { duration: 250; easing.type: Easing.OutCubic } }

                    Column {
                        id: composerColumn
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
                        spacing: 10

                        Row {
                            width: parent.width
                            spacing: 10
                            Symbol { name: "text.badge.plus"; size: 17; color: look.lightAccent; width: 22; anchors.verticalCenter: parent.verticalCenter }
                            Item {
                                width: parent.width - 32
                                height: Math.max(24, whatEdit.implicitHeight)
                                Text {
                                    visible: whatEdit.text === ""
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width
                                    elide: Text.ElideRight
                                    text: qsTranslate("Dunmar", "Что сделать: отчёт по продажам до пятницы")
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 15
                                    color: look.tertiaryText
                                }
                                TextEdit {
                                    id: whatEdit
                                    objectName: "teamWhat"
                                    width: parent.width
                                    anchors.verticalCenter: parent.verticalCenter
                                    wrapMode: TextEdit.Wrap
                                    textFormat: TextEdit.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 15
                                    color: look.primaryText
                                    selectionColor: look.accent
                                    selectByMouse: true
                                    activeFocusOnTab: true
                                    Accessible.role: Accessible.EditableText
                                    Accessible.name: qsTranslate("Dunmar", "Что сделать")
                                    onTextChanged: tabModel.what = text
                                    Keys.onTabPressed: whoEdit.forceActiveFocus(Qt.TabFocusReason)
                                }
                                SendOnReturn {
                                    field: whatEdit
                                    onSend: {
                                        if (!tabModel.returnInWhat())
                                            whoEdit.forceActiveFocus(Qt.TabFocusReason)
                                        else
                                            whatEdit.text = ""
                                    }
                                }
                            }
                        }

                        Item {
                            width: parent.width
                            height: whoRow.implicitHeight + 2
                            Rectangle { width: parent.width; height: 1; y: -6; color: look.divider; opacity: 0.06 }
                            Row {
                                id: whoRow
                                y: 2
                                width: parent.width
                                spacing: 10
                                Symbol { name: "person"; size: 16; color: look.lightAccent; width: 22; anchors.verticalCenter: parent.verticalCenter }
                                Column {
                                    width: parent.width - 32 - 44
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 1
                                    Item {
                                        width: parent.width
                                        height: 22
                                        Text {
                                            visible: whoEdit.text === ""
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: qsTranslate("Dunmar", "Кому: имя")
                                            textFormat: Text.PlainText
                                            font.family: Theme.fontFamily
                                            font.pixelSize: 15
                                            color: look.tertiaryText
                                        }
                                        TextInput {
                                            id: whoEdit
                                            objectName: "teamWho"
                                            anchors.fill: parent
                                            verticalAlignment: TextInput.AlignVCenter
                                            font.family: Theme.fontFamily
                                            font.pixelSize: 15
                                            color: look.primaryText
                                            selectionColor: look.accent
                                            selectByMouse: true
                                            activeFocusOnTab: true
                                            clip: true
                                            Accessible.role: Accessible.EditableText
                                            Accessible.name: qsTranslate("Dunmar", "Кому")
                                            onTextChanged: tabModel.who = text
                                            onActiveFocusChanged: tabModel.whoFocused = activeFocus
                                            onAccepted: head.submit(true)
                                        }
                                    }
                                    Text {
                                        visible: tabModel.phoneText !== ""
                                        text: tabModel.phoneText
                                        textFormat: Text.PlainText
                                        font.family: Theme.monoFamily
                                        font.pixelSize: 11
                                        color: look.tertiaryText
                                    }
                                }
                                TeamButton {
                                    objectName: "teamPickContact"
                                    width: 34; height: 34
                                    ringRadius: 17
                                    scale_: 0.94
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: qsTranslate("Dunmar", "Выбрать из контактов")
                                    onClicked: { tab.forceActiveFocus(Qt.OtherFocusReason); tab.picking = true }
                                    contentItem: Item {
                                        Symbol { anchors.centerIn: parent; name: "person.crop.circle.badge.plus"; size: 18; color: look.lightAccent }
                                    }
                                }
                            }
                        }

                        Flickable {
                            objectName: "teamPicks"
                            // Kept up under the pointer: a press on a chip may take the
                            // keyboard from the field before its click lands.
                            visible: tabModel.picksShown || picksRow.activeFocusInside || (picksHover.hovered && picksRow.implicitWidth > 0)
                            HoverHandler { id: picksHover }
                            x: 32
                            width: parent.width - 32
                            height: visible ? picksRow.implicitHeight : 0
                            contentWidth: picksRow.implicitWidth
                            flickableDirection: Flickable.HorizontalFlick
                            clip: true
                            Row {
                                id: picksRow
                                spacing: 6
                                property bool activeFocusInside: false
                                Repeater {
                                    model: tabModel.picks
                                    delegate: Chip {
                                        required property string modelData
                                        label: modelData
                                        text: modelData
                                        on: tabModel.who === modelData
                                        size: 12.5; hPad: 11; vPad: 5; radius: 14
                                        focusPolicy: Qt.StrongFocus
                                        Accessible.role: Accessible.Button
                                        Accessible.name: modelData
                                        Keys.onReturnPressed: picked()
                                        Keys.onSpacePressed: picked()
                                        onActiveFocusChanged: picksRow.activeFocusInside = activeFocus
                                        onPicked: whoEdit.text = modelData
                                    }
                                }
                            }
                        }

                        Row {
                            objectName: "teamActions"
                            visible: tabModel.canSubmit
                            x: 32
                            width: parent.width - 32
                            height: visible ? 34 : 0
                            spacing: 8
                            Rectangle {
                                id: dueChip
                                visible: tabModel.dueText !== ""
                                anchors.verticalCenter: parent.verticalCenter
                                width: dueRow.implicitWidth + 18
                                height: dueRow.implicitHeight + 10
                                radius: 8
                                color: Qt.rgba(look.accent.r, look.accent.g, look.accent.b, 0.14)
                                Accessible.role: Accessible.StaticText
                                Accessible.name: tabModel.dueText
                                Row {
                                    id: dueRow
                                    anchors.centerIn: parent
                                    spacing: 4
                                    Symbol { name: "calendar"; size: 12; color: look.paleAccent; anchors.verticalCenter: parent.verticalCenter }
                                    Text {
                                        objectName: "teamDueChip"
                                        text: tabModel.dueText
                                        textFormat: Text.PlainText
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 12
                                        color: look.paleAccent
                                    }
                                }
                            }
                            Item {
                                width: Math.max(0, parent.width - (dueChip.visible ? dueChip.width + 8 : 0) - recordButton.width - shareButton.width - 16)
                                height: 1
                            }
                            TeamButton {
                                id: recordButton
                                objectName: "teamRecord"
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTranslate("Dunmar", "Только записать")
                                onClicked: head.submit(false)
                                contentItem: Text {
                                    text: recordButton.text
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 13
                                    color: look.secondaryText
                                }
                            }
                            TeamButton {
                                id: shareButton
                                objectName: "teamShare"
                                anchors.verticalCenter: parent.verticalCenter
                                height: 34
                                ringRadius: 17
                                scale_: 0.94
                                text: qsTranslate("Dunmar", "Поручить")
                                onClicked: head.submit(true)
                                leftPadding: 14; rightPadding: 14
                                background: Rectangle { radius: height / 2; color: look.accent }
                                contentItem: Row {
                                    spacing: 5
                                    Symbol { name: "paperplane.fill"; size: 13; color: look.onAccent; anchors.verticalCenter: parent.verticalCenter }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: shareButton.text
                                        textFormat: Text.PlainText
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 14
                                        font.weight: Font.DemiBold
                                        color: look.onAccent
                                    }
                                }
                            }
                        }
                    }
                }

                // Plan tasks of meetings that someone was named for.
                Column {
                    objectName: "teamSuggestions"
                    visible: tabModel.suggestions.length > 0
                    width: parent.width
                    Row {
                        leftPadding: 4; rightPadding: 4; bottomPadding: 6
                        spacing: 6
                        Symbol { name: "sparkles"; size: 11; color: look.lightAccent; anchors.verticalCenter: parent.verticalCenter }
                        SectionLabel { label: qsTranslate("Dunmar", "Из совещаний — поручить?"); color: look.lightAccent }
                    }
                    Rectangle {
                        width: parent.width
                        height: suggestionRows.implicitHeight
                        radius: 16
                        color: look.card
                        Column {
                            id: suggestionRows
                            x: 12
                            width: parent.width - 24
                            Repeater {
                                model: tabModel.suggestions
                                delegate: Item {
                                    id: suggestion
                                    required property var modelData
                                    width: suggestionRows.width
                                    height: Math.max(suggestionText.implicitHeight, assignButton.height) + 20
                                    Column {
                                        id: suggestionText
                                        anchors.left: parent.left
                                        anchors.right: assignButton.left
                                        anchors.rightMargin: 6
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 2
                                        Text {
                                            width: parent.width
                                            text: suggestion.modelData.title
                                            textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                            font.family: Theme.fontFamily
                                            font.pixelSize: 14
                                            color: look.primaryText
                                            Accessible.role: Accessible.StaticText
                                            Accessible.name: text
                                        }
                                        Text {
                                            width: parent.width
                                            text: suggestion.modelData.line
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                            font.family: Theme.fontFamily
                                            font.pixelSize: 12
                                            color: look.tertiaryText
                                        }
                                    }
                                    TeamButton {
                                        id: assignButton
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        scale_: 0.94
                                        ringRadius: 9
                                        text: qsTranslate("Dunmar", "Поручить")
                                        Accessible.name: qsTranslate("Dunmar", "Поручить") + ": " + suggestion.modelData.title
                                        leftPadding: 11; rightPadding: 11; topPadding: 6; bottomPadding: 6
                                        onClicked: tabModel.assignSuggestion(suggestion.modelData.meetingId, suggestion.modelData.taskId)
                                        background: Rectangle { radius: 9; color: "transparent"; border.width: 1; border.color: look.borderReady }
                                        contentItem: Text {
                                            text: qsTranslate("Dunmar", "Поручить")
                                            textFormat: Text.PlainText
                                            font.family: Theme.fontFamily
                                            font.pixelSize: 13
                                            font.weight: Font.Medium
                                            color: look.paleAccent
                                        }
                                    }
                                    Rectangle {
                                        visible: suggestion.modelData.last !== true
                                        anchors.bottom: parent.bottom
                                        width: parent.width
                                        height: 1
                                        color: look.divider
                                        opacity: 0.06
                                    }
                                }
                            }
                        }
                    }
                }

                Loader {
                    active: tab.openStep >= 1
                    width: parent.width
                    sourceComponent: DelegationBoard { app: tab.app }
                }

                // How the user signs the messages, asked once.
                Rectangle {
                    objectName: "teamSignature"
                    visible: app.settings.myName === ""
                    width: parent.width
                    height: signatureRow.implicitHeight + 24
                    radius: 18
                    color: look.card
                    Row {
                        id: signatureRow
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 14; rightMargin: 14 }
                        spacing: 10
                        Symbol { name: "signature"; size: 16; color: look.lightAccent; width: 22; anchors.verticalCenter: parent.verticalCenter }
                        Item {
                            width: parent.width - 32 - (saveName.visible ? 40 : 0)
                            height: 30
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                visible: nameEdit.text === ""
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTranslate("Dunmar", "Как вас подписать") + ": " + qsTranslate("Dunmar", "Иван")
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                color: look.tertiaryText
                            }
                            TextInput {
                                id: nameEdit
                                objectName: "teamSignatureField"
                                anchors.fill: parent
                                verticalAlignment: TextInput.AlignVCenter
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                color: look.primaryText
                                activeFocusOnTab: true
                                clip: true
                                Accessible.role: Accessible.EditableText
                                Accessible.name: qsTranslate("Dunmar", "Как вас подписать")
                                onAccepted: head.storeName()
                            }
                        }
                        TeamButton {
                            id: saveName
                            visible: tabModel.trimmed(nameEdit.text) !== ""
                            width: 30; height: 30
                            ringRadius: 15
                            scale_: 0.94
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTranslate("Dunmar", "Сохранить подпись")
                            onClicked: head.storeName()
                            background: Rectangle { radius: 15; color: look.accent }
                            contentItem: Item {
                                Symbol { anchors.centerIn: parent; name: "checkmark"; size: 13; bold: true; color: look.onAccent }
                            }
                        }
                    }
                }

                Loader {
                    active: tab.openStep >= 1
                    width: parent.width
                    sourceComponent: PeopleStrip { app: tab.app }
                }
            }
        }

        // A focus scope: the list gives its current row the focus, and the row's
        // own item keeps it.
        delegate: FocusScope {
            id: slot
            required property var row
            required property string key
            required property int index
            readonly property Item content: loader.item
            width: list.width
            height: loader.height
            // Delegates are reused: one set aside shuts its swipe and leaves the
            // screen, the keyboard's chain and the accessible tree until it
            // shows a row again, whose tick then shows without animating.
            ListView.onPooled: {
                if (loader.item && loader.item.park)
                    loader.item.park()
                visible = false
            }
            ListView.onReused: {
                visible = true
                if (loader.item && loader.item.unpark)
                    loader.item.unpark()
            }

            Loader {
                id: loader
                x: 16
                width: parent.width - 32
                sourceComponent: slot.key === "archiveToggle" ? toggleRow : assignmentRow
            }

            Component {
                id: toggleRow
                // Folds and unfolds the archive below it.
                Item {
                    height: archiveToggle.height + 28
                    TeamButton {
                        id: archiveToggle
                        objectName: "teamArchiveToggle"
                        y: 14
                        width: parent.width
                        text: slot.row.label ?? ""
                        onClicked: tabModel.archiveOpen = !tabModel.archiveOpen
                        onActiveFocusChanged: if (activeFocus) list.show(slot.index)
                        Keys.onTabPressed: (event) => { event.accepted = list.focusRow(slot.index + 1) }
                        Keys.onBacktabPressed: (event) => { event.accepted = list.focusRow(slot.index - 1) }
                        contentItem: Item {
                            implicitHeight: toggleLine.implicitHeight + 16
                            Row {
                                id: toggleLine
                                anchors.centerIn: parent
                                spacing: 8
                                Symbol { name: "archivebox"; size: 16; color: Theme.mutedText; anchors.verticalCenter: parent.verticalCenter }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: archiveToggle.text
                                    textFormat: Text.PlainText
                                    font: Theme.font(13)
                                    color: Theme.mutedText
                                }
                                Symbol {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "chevron.down"; size: 14; color: Theme.mutedText
                                    rotation: slot.row.open ? 180 : 0
                                    Behavior on rotation { NumberAnimation { duration: 250 } }
                                }
                            }
                        }
                    }
                }
            }

            Component {
                id: assignmentRow
                // One assignment: its section's header when it opens the section,
                // then the row on its piece of the section's card.
                FocusScope {
                    id: frame
                    objectName: "delegationFrame"
                    readonly property var row: slot.row
                    readonly property string key: slot.key
                    height: column.implicitHeight
                    activeFocusOnTab: true
                    onActiveFocusChanged: if (activeFocus) list.show(slot.index)
                    Keys.onTabPressed: (event) => { event.accepted = list.focusRow(slot.index + 1) }
                    Keys.onBacktabPressed: (event) => { event.accepted = list.focusRow(slot.index - 1) }

                    Keys.onSpacePressed: tabModel.toggleDone(frame.key)
                    Keys.onReturnPressed: tabModel.send(frame.key)
                    Keys.onEnterPressed: tabModel.send(frame.key)
                    Keys.onDeletePressed: tabModel.remove(frame.key)
                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_P) { tabModel.togglePin(frame.key); event.accepted = true }
                    }
                    Keys.onMenuPressed: actions.openFor(frame, frame, 24, frame.height / 2)
                    function park() {
                        swipe.close()
                        delegationRow.animated = false
                    }
                    function unpark() { Qt.callLater(() => delegationRow.animated = true) }

                    Column {
                        id: column
                        width: parent.width

                        // The section's header, on the row that opens the section.
                        Loader {
                            active: frame.row.sectionFirst === true
                            visible: active
                            width: parent.width
                            height: active ? 30 : 0
                            sourceComponent: Item {
                                Row {
                                    id: header
                                    x: 4
                                    anchors.verticalCenter: parent.verticalCenter
                                    anchors.verticalCenterOffset: -3
                                    spacing: 8
                                    Symbol {
                                        visible: frame.row.sectionKind === "pinned"
                                        name: "pin.fill"; size: 10; color: look.lightAccent
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    SectionLabel {
                                        visible: frame.row.sectionKind !== "person"
                                        label: frame.row.section
                                        color: frame.row.sectionKind === "pinned" ? look.lightAccent : look.tertiaryText
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    TeamButton {
                                        id: personButton
                                        visible: frame.row.sectionKind === "person"
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: frame.row.section
                                        onClicked: tabModel.openPerson(frame.row.section)
                                        contentItem: Row {
                                            spacing: 8
                                            Rectangle {
                                                width: 24; height: 24; radius: 12
                                                color: look.accentTint
                                                anchors.verticalCenter: parent.verticalCenter
                                                Text {
                                                    anchors.centerIn: parent
                                                    text: frame.row.initials
                                                    textFormat: Text.PlainText
                                                    font.family: Theme.fontFamily
                                                    font.pixelSize: 11
                                                    font.weight: Font.Medium
                                                    color: look.primaryText
                                                }
                                            }
                                            Text {
                                                anchors.verticalCenter: parent.verticalCenter
                                                text: frame.row.section
                                                textFormat: Text.PlainText
                                                font.family: Theme.fontFamily
                                                font.pixelSize: 14
                                                font.weight: Font.Medium
                                                color: look.primaryText
                                            }
                                            Symbol { name: "chevron.right"; size: 10; bold: true; color: look.tertiaryText; anchors.verticalCenter: parent.verticalCenter }
                                        }
                                    }
                                }
                                Text {
                                    anchors.right: parent.right
                                    anchors.rightMargin: 4
                                    anchors.verticalCenter: header.verticalCenter
                                    text: frame.row.count ?? ""
                                    textFormat: Text.PlainText
                                    font.family: Theme.monoFamily
                                    font.pixelSize: 11
                                    color: look.tertiaryText
                                }
                            }
                        }

                        Item {
                            width: parent.width
                            height: swipe.height
                            clip: true
                            Rectangle {
                                y: frame.row.sectionFirst ? 0 : -20
                                width: parent.width
                                height: parent.height + (frame.row.sectionFirst ? 0 : 20) + (frame.row.last ? 0 : 20)
                                radius: 16
                                color: look.card
                            }
                            SwipeRow {
                                id: swipe
                                objectName: "delegationSwipe"
                                width: parent.width
                                height: delegationRow.implicitHeight
                                pinned: frame.row.pinned === true
                                surface: "transparent"
                                Accessible.name: frame.row.title ?? ""
                                onPin: tabModel.togglePin(frame.key)
                                onRemove: tabModel.remove(frame.key)
                                DelegationRow {
                                    id: delegationRow
                                    x: 12
                                    width: parent.width - 24
                                    row: frame.row
                                    look: tab.rowLook
                                    onToggle: tabModel.toggleDone(frame.key)
                                    onSend: tabModel.send(frame.key)
                                    onTapped: frame.forceActiveFocus(Qt.MouseFocusReason)
                                }
                                MouseArea {
                                    id: rowMouse
                                    anchors.fill: parent
                                    acceptedButtons: Qt.RightButton
                                    onClicked: (mouse) => actions.openFor(frame, rowMouse, mouse.x, mouse.y)
                                }
                            }
                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: 1
                                radius: 12
                                color: "transparent"
                                visible: frame.activeFocus
                                border.width: 2
                                border.color: Theme.accent
                            }
                        }

                        Item { width: 1; height: frame.row.last ? 14 : 0 }
                    }

                }
            }
        }

        footer: Item {
            width: list.width
            height: (emptyCard.visible ? emptyCard.height + 14 : 0) + 16
            EmptyCard {
                id: emptyCard
                objectName: "teamEmptyCard"
                visible: tabModel.empty
                x: 16
                width: parent.width - 32
                icon: "person.2"
                title: qsTranslate("Dunmar", "Поручений пока нет")
                text: qsTranslate("Dunmar", "Напишите, кому и что сделать, — отправлю ссылку. У кого стоит Дунмар, задача сама упадёт к нему, а вы увидите «принял» и «сделал».")
            }
        }
    }

    // The row menu, one for all rows: opened for a row by its key.
    PopupMenu {
        id: actions
        property string key
        property bool done: false
        property bool pinned: false
        // Opens the menu for the frame's row at (x, y) of `at`.
        function openFor(frame, at, x, y) {
            key = frame.key
            done = frame.row.done === true
            pinned = frame.row.pinned === true
            popup(at, x, y)
        }
        PopupMenuItem {
            text: actions.done ? qsTranslate("Dunmar", "Снять отметку") : qsTranslate("Dunmar", "Отметить сделанным")
            symbol: actions.done ? "arrow.uturn.backward" : "checkmark"
            onTriggered: tabModel.toggleDone(actions.key)
        }
        PopupMenuItem {
            text: actions.pinned ? qsTranslate("Dunmar", "Открепить") : qsTranslate("Dunmar", "Закрепить")
            symbol: actions.pinned ? "pin.slash.fill" : "pin.fill"
            onTriggered: tabModel.togglePin(actions.key)
        }
        PopupMenuItem {
            text: qsTranslate("Dunmar", "Удалить")
            symbol: "trash.fill"
            destructive: true
            onTriggered: tabModel.remove(actions.key)
        }
    }

    // The contact picker over the window.
    Loader {
        parent: tab.Window.window ? tab.Window.window.contentItem : tab
        anchors.fill: parent
        active: tab.picking
        sourceComponent: ContactPicker {
            full: false
            onPicked: (name, phone, email) => {
                tab.picking = false
                tabModel.contactPicked(name, phone)
                if (list.headerItem)
                    list.headerItem.showWho()
            }
            onClosed: tab.picking = false
        }
    }
}

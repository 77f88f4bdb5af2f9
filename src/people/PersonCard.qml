import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.People.Models

// The person card: one dossier, full screen. Every decision is the model's;
// this file lays it out. Closes itself by dismiss() when the dossier is gone.
Item {
    id: view
    required property QtObject app
    objectName: "personCard"
    property string personId
    property bool picking: false // the contact picker is up
    signal dismiss()
    implicitWidth: 600
    implicitHeight: 800

    PersonCardModel {
        id: card
        store: app.people
        nav: app.nav
        reminders: app.reminders
        calendar: app.calendar
        meetings: app.meetings
        cloud: app.cloud
        remindHour: app.settings.remindHour
        personId: view.personId
        onDismiss: view.dismiss()
        onShareInvite: (text, code) => { share.code = code; share.items = [text]; share.visible = true }
        onOpenUserCard: (account, name) => { userCard.account = account; userCard.name = name; userCard.presented = true }
        onScrollToLink: {
            if (!linkSection.visible)
                return
            const y = linkSection.mapToItem(column, 0, 0).y + linkSection.height / 2 - flick.height / 2
            scrollTo.to = Math.max(0, Math.min(flick.contentHeight - flick.height, y))
            scrollTo.restart()
        }
    }
    // A dossier already gone when the card comes up: it closes once its cover listens.
    Component.onCompleted: if (!card.found) Qt.callLater(view.dismiss)

    NumberAnimation { id: scrollTo; target: flick; property: "contentY"; duration: 250; easing.type: Easing.OutCubic }

    component Caption: Text {
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.letterSpacing: 1.1
        color: Theme.mutedText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    component Line: Text {
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        color: Theme.primaryText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    component CardChip: CardButton {
        id: chip
        radius: 14
        contentItem: Rectangle {
            implicitWidth: chipLabel.implicitWidth + 20
            implicitHeight: chipLabel.implicitHeight + 12
            radius: 14
            color: "transparent"
            border.width: 1
            border.color: Theme.border
            Text {
                id: chipLabel
                anchors.centerIn: parent
                text: chip.text
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Math.round(12.5)
                color: Theme.mutedText
            }
        }
    }
    component WideButton: CardButton {
        id: wide
        property string symbol
        property bool strong: false
        radius: 13
        contentItem: Rectangle {
            implicitHeight: 44
            implicitWidth: wideRow.implicitWidth + 24
            radius: 13
            color: wide.strong ? Theme.accent : Theme.deepSurface
            Row {
                id: wideRow
                anchors.centerIn: parent
                spacing: 6
                Symbol { name: wide.symbol; size: 14; color: wide.strong ? Theme.onAccent : Theme.accentText; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: wide.text
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.weight: Font.Medium
                    font.pixelSize: 14
                    color: wide.strong ? Theme.onAccent : Theme.accentText
                }
            }
        }
    }
    component EditField: InputField {
        required property string key
        width: parent ? parent.width : 200
        height: 40
        font.family: Theme.fontFamily
        font.pixelSize: Math.round(14.5)
        color: Theme.primaryText
        placeholderTextColor: Theme.mutedText
        selectionColor: Theme.accent
        leftPadding: 10
        rightPadding: 10
        text: card.fields[key] === undefined ? "" : card.fields[key]
        Accessible.name: placeholderText
        onTextEdited: card.setField(key, text)
        background: Rectangle { radius: 10; color: Theme.deepSurface; border.width: parent.activeFocus ? 1 : 0; border.color: Theme.accent }
    }

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    Flickable {
        id: flick
        anchors.fill: parent
        visible: card.found
        contentWidth: width
        contentHeight: column.implicitHeight + 54
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        T.ScrollBar.vertical: ThinScrollBar { policy: T.ScrollBar.AsNeeded }

        Column {
            id: column
            x: 20
            y: 24
            width: flick.width - 40
            spacing: 18

            // Header: avatar, name, subtitle, phone, status; the menu.
            Item {
                width: parent.width
                height: Math.max(60, headerText.implicitHeight)
                DossierAvatar {
                    id: avatar
                    visible: !card.hasAccount
                    size: 60
                    store: app.people
                    personId: card.shownPersonId
                }
                // With an account: its avatar, opening the user card.
                CardButton {
                    objectName: "personUserAvatar"
                    visible: card.hasAccount
                    width: 60
                    height: 60
                    radius: 30
                    text: userAvatar.Accessible.name
                    contentItem: UserAvatar {
                        id: userAvatar
                        account: card.account
                        name: card.name
                        size: 60
                        showsPresence: true
                    }
                    onClicked: card.statusTapped()
                }
                Column {
                    id: headerText
                    anchors.left: avatar.right
                    anchors.leftMargin: 14
                    anchors.right: menuButton.left
                    anchors.rightMargin: 14
                    spacing: 3
                    Line {
                        objectName: "personName"
                        width: parent.width
                        text: card.name
                        elide: Text.ElideRight
                        font.pixelSize: 22
                        font.weight: Font.Medium
                    }
                    Line {
                        visible: card.subtitle !== ""
                        text: card.subtitle
                        font.pixelSize: Math.round(13.5)
                        color: Theme.secondaryText
                    }
                    Line {
                        visible: card.phoneText !== ""
                        text: card.phoneText
                        font.family: Theme.monoFamily
                        font.pixelSize: 12
                        color: Theme.mutedText
                    }
                    CardButton {
                        objectName: "personStatus"
                        topPadding: 2
                        text: status.accessibleText
                        ring: true
                        onClicked: card.statusTapped()
                        contentItem: DunmarStatus {
                            id: status
                            store: app.people
                            personId: card.shownPersonId
                            compact: false
                        }
                    }
                }
                CardButton {
                    id: menuButton
                    objectName: "personMenu"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    text: qsTranslate("Dunmar", "Ещё")
                    radius: 18
                    onClicked: menu.popup(menuButton, 0, menuButton.height + 4)
                    contentItem: Rectangle {
                        implicitWidth: 36
                        implicitHeight: 36
                        radius: 18
                        color: Theme.controlSurface
                        Symbol { anchors.centerIn: parent; name: "ellipsis"; size: 16; color: Theme.secondaryText }
                    }
                    PopupMenu {
                        id: menu
                        PopupMenuItem {
                            text: qsTranslate("Dunmar", "Изменить")
                            symbol: "pencil"
                            onTriggered: card.toggleEditing()
                        }
                        // A linked dossier's link: unlinked or linked to another account there.
                        PopupMenuItem {
                            objectName: "personMenuLink"
                            visible: card.linked
                            enabled: card.linked
                            height: visible ? implicitHeight : 0
                            text: qsTranslate("Dunmar", "Связь с Дунмаром")
                            symbol: "link"
                            onTriggered: known.presented = true
                        }
                        PopupMenuItem {
                            text: qsTranslate("Dunmar", "Удалить")
                            symbol: "trash"
                            destructive: true
                            onTriggered: card.confirmDelete = true
                        }
                    }
                }
            }

            // The action tiles.
            Row {
                id: tiles
                width: parent.width
                spacing: 8
                visible: card.tiles.length > 0
                Repeater {
                    model: card.tiles
                    CardButton {
                        id: tileButton
                        required property var modelData
                        objectName: "tile." + modelData.key
                        width: (tiles.width - tiles.spacing * (card.tiles.length - 1)) / card.tiles.length
                        text: modelData.title
                        radius: 14
                        Accessible.description: modelData.hint
                        onClicked: card.tile(modelData.key)
                        readonly property color dim: Theme.plain ? Qt.rgba(76 / 255, 85 / 255, 105 / 255, 1) : Qt.rgba(89 / 255, 93 / 255, 108 / 255, 1)
                        contentItem: Rectangle {
                            implicitHeight: 64
                            radius: 14
                            color: Theme.controlSurface
                            Column {
                                anchors.centerIn: parent
                                spacing: 6
                                Symbol {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    name: tileButton.modelData.symbol
                                    size: 16
                                    color: tileButton.modelData.active ? Theme.accentText : tileButton.dim
                                }
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: tileButton.modelData.title
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Math.round(11.5)
                                    color: tileButton.modelData.active ? Theme.primaryText : tileButton.dim
                                }
                            }
                        }
                    }
                }
            }

            // The hint under the tiles, 5 s.
            MascotHint {
                objectName: "personHint"
                width: parent.width
                text: card.hint
                height: card.hint !== "" ? implicitHeight : 0
                Accessible.role: Accessible.StaticText
                Accessible.name: card.hint
            }

            // The link section of a dossier not linked yet.
            Rectangle {
                id: linkSection
                objectName: "linkSection"
                width: parent.width
                visible: !card.linked
                height: visible ? linkColumn.implicitHeight + 28 : 0
                radius: 18
                color: Theme.controlSurface
                border.width: card.pulse ? 2 : 1
                border.color: card.pulse ? Theme.accent : Theme.border
                scale: card.pulse ? 1.015 : 1
                Behavior on scale { NumberAnimation { duration: card.pulse ? 200 : 500; easing.type: card.pulse ? Easing.OutCubic : Easing.InOutCubic } }
                Column {
                    id: linkColumn
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 12
                    Row {
                        spacing: 12
                        width: parent.width
                        Rectangle {
                            width: 40; height: 40; radius: 20
                            color: Theme.deepSurface
                            Symbol { anchors.centerIn: parent; name: "person.fill"; size: 18; color: Theme.accent }
                        }
                        Column {
                            width: parent.width - 52
                            spacing: 3
                            Line { width: parent.width; text: card.linkTitle; font.pixelSize: 15; font.weight: Font.Medium; wrapMode: Text.WordWrap }
                            Line { width: parent.width; text: card.linkExplanation; font.pixelSize: Math.round(12.5); color: Theme.secondaryText; wrapMode: Text.WordWrap }
                        }
                    }
                    Row {
                        id: linkButtons
                        width: parent.width
                        spacing: 8
                        WideButton {
                            objectName: "linkInvite"
                            width: card.smsButton ? (parent.width - 8) / 2 : parent.width
                            strong: true
                            enabled: !card.inviting
                            symbol: card.inviting ? "arrow.clockwise" : "paperplane.fill"
                            text: card.inviteTitle
                            onClicked: card.invite()
                        }
                        WideButton {
                            objectName: "linkSms"
                            visible: card.smsButton
                            width: (parent.width - 8) / 2
                            symbol: "bubble.left.fill"
                            text: qsTranslate("Dunmar", "Написать SMS")
                            onClicked: card.sendSms()
                        }
                    }
                    WideButton {
                        objectName: "linkKnown"
                        visible: ViewRegistry.has("cover.knownAccounts")
                        width: parent.width
                        symbol: "person.crop.circle.badge.checkmark"
                        text: qsTranslate("Dunmar", "Кто это в Дунмаре?")
                        onClicked: known.presented = true
                    }
                }
            }

            // The edit section.
            Rectangle {
                objectName: "editSection"
                width: parent.width
                visible: card.editing
                height: visible ? editColumn.implicitHeight + 24 : 0
                opacity: visible ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
                radius: 16
                color: Theme.controlSurface
                Column {
                    id: editColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8
                    EditField { key: "name"; placeholderText: qsTranslate("Dunmar", "Имя") }
                    EditField { key: "company"; placeholderText: qsTranslate("Dunmar", "Компания") }
                    EditField { key: "role"; placeholderText: qsTranslate("Dunmar", "Должность") }
                    EditField { key: "metWhere"; placeholderText: qsTranslate("Dunmar", "Где познакомились") }
                    EditField { key: "email"; placeholderText: qsTranslate("Dunmar", "Почта") }
                }
            }

            // Without an attached contact: the button that picks one from the book.
            CardButton {
                id: attachButton
                objectName: "contactAttach"
                width: parent.width
                visible: !card.hasContact
                text: qsTranslate("Dunmar", "Прикрепить контакт")
                radius: 16
                onClicked: view.picking = true
                contentItem: Rectangle {
                    implicitHeight: attachRow.implicitHeight + 24
                    radius: 16
                    color: Theme.controlSurface
                    Row {
                        id: attachRow
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Rectangle {
                            width: 32; height: 32; radius: 16
                            color: Theme.deepSurface
                            Symbol { anchors.centerIn: parent; name: "person.crop.circle.badge.plus"; size: 16; color: Theme.accent }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 1
                            Line { text: attachButton.text; font.pixelSize: 15; font.weight: Font.Medium }
                            Line { text: qsTranslate("Dunmar", "Номер и почта — из «Контактов»"); font.pixelSize: 12; color: Theme.mutedText }
                        }
                    }
                    Symbol { anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; name: "chevron.right"; size: 11; color: Theme.mutedText }
                }
            }

            // The attached contact.
            Column {
                width: parent.width
                spacing: 8
                visible: card.hasContact
                Caption { text: qsTranslate("Dunmar", "Контакт").toUpperCase() }
                AttachedContactRow {
                    width: parent.width
                    title: card.contactTitle
                    details: card.contactDetails
                    onDetach: card.detachContact()
                }
            }

            // Follow-up.
            Column {
                objectName: "followUpBlock"
                width: parent.width
                spacing: 8
                Item {
                    width: parent.width
                    height: followCaption.implicitHeight
                    Caption { id: followCaption; text: qsTranslate("Dunmar", "Связаться").toUpperCase() }
                    Line {
                        objectName: "followUpLabel"
                        anchors.right: parent.right
                        visible: text !== ""
                        text: card.followUpLabel
                        font.pixelSize: Math.round(12.5)
                        font.weight: Font.Medium
                        color: card.followUpDue ? Theme.warningText : Theme.accentText
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: card.followChoices
                        CardChip {
                            required property var modelData
                            text: modelData.label
                            onClicked: card.chooseFollowUp(modelData.days)
                        }
                    }
                    CardChip {
                        objectName: "followUpEnd"
                        visible: card.followEndTitle !== ""
                        text: card.followEndTitle
                        onClicked: card.markContacted()
                    }
                }
            }

            // Where they met.
            Column {
                width: parent.width
                spacing: 6
                visible: card.metText !== ""
                Caption { text: qsTranslate("Dunmar", "Знакомство").toUpperCase() }
                Line { width: parent.width; text: card.metText; font.pixelSize: 14; wrapMode: Text.WordWrap }
            }

            // Notes, oldest first, and the field that adds one.
            Column {
                objectName: "notesBlock"
                width: parent.width
                spacing: 8
                Caption { text: qsTranslate("Dunmar", "Заметки").toUpperCase() }
                Repeater {
                    model: card.notes
                    Rectangle {
                        required property var modelData
                        width: parent.width
                        height: noteColumn.implicitHeight + 24
                        radius: 14
                        color: Theme.controlSurface
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.text
                        Column {
                            id: noteColumn
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 3
                            Line { width: parent.width; text: modelData.text; font.pixelSize: 14; wrapMode: Text.WordWrap }
                            Line { text: modelData.date; font.pixelSize: 11; color: Theme.mutedText }
                        }
                    }
                }
                Row {
                    width: parent.width
                    spacing: 8
                    InputArea {
                        id: noteInput
                        objectName: "noteInput"
                        width: parent.width - 48
                        height: Math.min(Math.max(implicitHeight, 40), 4 * 20 + 20)
                        wrapMode: TextEdit.Wrap
                        placeholderText: qsTranslate("Dunmar", "Что важно помнить")
                        placeholderTextColor: Theme.mutedText
                        color: Theme.primaryText
                        selectionColor: Theme.accent
                        font.family: Theme.fontFamily
                        font.pixelSize: Math.round(14.5)
                        leftPadding: 12
                        rightPadding: 12
                        topPadding: 10
                        bottomPadding: 10
                        Accessible.name: placeholderText
                        // Tab leaves the field: to the add button, or past it while it is disabled.
                        Keys.onTabPressed: {
                            const next = addNote.enabled ? addNote : noteInput.nextItemInFocusChain(true)
                            if (next)
                                next.forceActiveFocus(Qt.TabFocusReason)
                        }
                        background: Rectangle { radius: 12; color: Theme.controlSurface; border.width: noteInput.activeFocus ? 1 : 0; border.color: Theme.accent }
                    }
                    CardButton {
                        id: addNote
                        objectName: "noteAdd"
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTranslate("Dunmar", "Добавить заметку")
                        enabled: card.canAddNote(noteInput.text)
                        radius: 20
                        onClicked: if (card.addNote(noteInput.text)) noteInput.text = ""
                        contentItem: Rectangle {
                            implicitWidth: 40
                            implicitHeight: 40
                            radius: 20
                            color: Theme.accent
                            opacity: addNote.enabled ? 1 : 0.4
                            Symbol { anchors.centerIn: parent; name: "arrow.up"; size: 14; bold: true; color: Theme.onAccent }
                        }
                    }
                }
            }

            // The person's assignments, offered by the team area; no space without any.
            Loader {
                id: assignmentsBlock
                width: parent.width
                height: item ? item.height : 0
                readonly property url viewUrl: (ViewRegistry.names, ViewRegistry.url("block.personAssignments"))
                active: card.found && viewUrl.toString() !== ""
                function reload() { if (source.toString() !== viewUrl.toString()) setSource(viewUrl, { app: view.app, name: card.name }) }
                onViewUrlChanged: reload()
                Component.onCompleted: reload()
                onLoaded: {
                    item.width = Qt.binding(() => assignmentsBlock.width)
                    item.name = Qt.binding(() => card.name)
                }
            }

            // Upcoming events and recorded meetings shared with the person.
            Column {
                width: parent.width
                spacing: 8
                visible: card.sharedEvents.length > 0 || card.sharedMeetings.length > 0
                Caption { text: qsTranslate("Dunmar", "Встречи").toUpperCase() }
                Repeater {
                    model: card.sharedEvents
                    Rectangle {
                        required property var modelData
                        width: parent.width
                        height: 54
                        radius: 14
                        color: Theme.controlSurface
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.title
                        Row {
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10
                            Rectangle {
                                width: 30; height: 30; radius: 15
                                color: Theme.deepSurface
                                Symbol { anchors.centerIn: parent; name: "calendar"; size: 13; color: Theme.accentText }
                            }
                            Column {
                                spacing: 1
                                Line { text: modelData.title; font.pixelSize: 14; font.weight: Font.Medium; elide: Text.ElideRight }
                                Line { text: modelData.when; font.pixelSize: 12; color: Theme.accentText }
                            }
                        }
                    }
                }
                Repeater {
                    model: card.sharedMeetings
                    CardButton {
                        required property var modelData
                        width: parent.width
                        text: modelData.title
                        radius: 14
                        onClicked: card.openMeeting(modelData.id)
                        contentItem: Rectangle {
                            implicitHeight: 44
                            radius: 14
                            color: Theme.controlSurface
                            Line { x: 12; anchors.verticalCenter: parent.verticalCenter; text: modelData.title; font.pixelSize: 14 }
                            Line { anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; text: modelData.date; font.pixelSize: 12; color: Theme.mutedText }
                        }
                    }
                }
            }
        }
    }

    // A question over the card: a title, a message and its answers; Escape cancels.
    component Question: FocusScope {
        id: question
        property string title
        property string message
        property var answers: [] // [{key, title, destructive}]
        signal answered(string key)
        anchors.fill: parent
        z: 10
        Keys.onEscapePressed: question.answered("cancel")
        onVisibleChanged: if (visible) Qt.callLater(() => { if (buttons.children.length > 0) buttons.children[0].forceActiveFocus() })
        MouseArea { anchors.fill: parent; onClicked: question.answered("cancel") }
        Rectangle { anchors.fill: parent; color: "#000000"; opacity: 0.45 }
        Rectangle {
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 380)
            height: qColumn.implicitHeight + 36
            radius: 18
            color: Theme.menuSurface
            border.width: 1
            border.color: Theme.border
            MouseArea { anchors.fill: parent }
            Column {
                id: qColumn
                x: 18
                y: 18
                width: parent.width - 36
                spacing: 12
                Line { width: parent.width; text: question.title; font.pixelSize: 16; font.weight: Font.Medium; wrapMode: Text.WordWrap; horizontalAlignment: Text.AlignHCenter }
                Line { width: parent.width; visible: text !== ""; text: question.message; font.pixelSize: 13; color: Theme.secondaryText; wrapMode: Text.WordWrap; horizontalAlignment: Text.AlignHCenter }
                Column {
                    id: buttons
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: question.answers
                        CardButton {
                            required property var modelData
                            width: buttons.width
                            text: modelData.title
                            onClicked: question.answered(modelData.key)
                            contentItem: Rectangle {
                                implicitHeight: 40
                                radius: 12
                                color: Theme.controlSurface
                                Text {
                                    anchors.centerIn: parent
                                    text: modelData.title
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 14
                                    font.weight: Font.Medium
                                    color: modelData.destructive ? Theme.warningText : Theme.primaryText
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Question {
        objectName: "deleteQuestion"
        visible: card.confirmDelete
        title: card.deleteTitle
        message: qsTranslate("Dunmar", "Поручения и записи останутся, удалится только досье.")
        answers: [{ key: "delete", title: qsTranslate("Dunmar", "Удалить"), destructive: true },
                  { key: "cancel", title: qsTranslate("Dunmar", "Отмена"), destructive: false }]
        onAnswered: key => key === "delete" ? card.deleteDossier() : (card.confirmDelete = false)
    }
    Question {
        objectName: "conflictQuestion"
        visible: card.conflictOpen
        title: qsTranslate("Dunmar", "В контакте другой номер или почта")
        message: card.conflictMessage
        answers: [{ key: "contact", title: qsTranslate("Dunmar", "Взять из контакта"), destructive: false },
                  { key: "kept", title: qsTranslate("Dunmar", "Оставить записанные"), destructive: false },
                  { key: "cancel", title: qsTranslate("Dunmar", "Отмена"), destructive: false }]
        onAnswered: key => card.resolveConflict(key)
    }

    // The contact picker over the card; a pick attaches or asks about the conflict.
    Loader {
        anchors.fill: parent
        z: 12
        active: view.picking
        sourceComponent: ContactPicker {
            full: true
            onPicked: (name, phone, email) => {
                view.picking = false
                card.contactPicked(name, phone, email)
                attachButton.forceActiveFocus(Qt.OtherFocusReason)
            }
            onClosed: { view.picking = false; attachButton.forceActiveFocus(Qt.OtherFocusReason) }
        }
    }

    // The invitation's text offered through the share sheet.
    Item {
        id: shareLayer
        anchors.fill: parent
        z: 11
        visible: share.visible
        MouseArea { anchors.fill: parent; onClicked: share.finished("", false) }
        Rectangle { anchors.fill: parent; color: "#000000"; opacity: 0.45 }
        ShareSheet {
            id: share
            property string code
            visible: false
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 360)
            onVisibleChanged: if (visible) forceActiveFocus()
            onFinished: (action, completed) => { share.visible = false; card.inviteShared(share.code, completed) }
        }
    }

    // The accounts the user knows, to link one to this dossier.
    LayeredCover {
        id: known
        objectName: "knownAccountsCover"
        parent: view.Window.window ? view.Window.window.contentItem : view
        presented: false
        source: Qt.resolvedUrl("KnownAccountsSheet.qml")
        properties: ({ app: view.app, personId: card.shownPersonId })
        onDismissed: presented = false
    }

    // The user card of the dossier's account, over this card.
    LayeredCover {
        id: userCard
        objectName: "userCardCover"
        property string account
        property string name
        parent: view.Window.window ? view.Window.window.contentItem : view
        presented: false
        source: Qt.resolvedUrl("UserCard.qml")
        properties: ({ app: view.app, account: userCard.account, name: userCard.name })
        onDismissed: presented = false
    }
    // The user card handed over to another screen: this card goes too.
    Connections {
        target: userCard.item
        ignoreUnknownSignals: true
        function onHandedOver() { view.dismiss() }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.People.Models

// The new acquaintance form: who this is, where the two met, what they talked
// about, a contact from the book, and when to get in touch again. Nothing is
// stored until "Сохранить".
FocusScope {
    id: sheet
    required property QtObject app
    objectName: "acquaintanceSheet"
    signal dismiss()
    focus: true

    AcquaintanceSheetModel {
        id: form
        store: app.people
        nav: app.nav
        scheduler: app
        onSaved: sheet.dismiss()
    }
    readonly property alias form: form
    property bool picking: false

    Component.onCompleted: nameField.forceActiveFocus(Qt.OtherFocusReason)

    Rectangle { anchors.fill: parent; color: PeopleLook.background }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Keep the focused control in view.
        function reveal(item) {
            if (!item) return
            const r = item.mapToItem(content, 0, 0, item.width, item.height)
            if (r.y < contentY) contentY = Math.max(0, r.y - 12)
            else if (r.y + r.height > contentY + height) contentY = Math.min(contentHeight - height, r.y + r.height - height + 12)
        }
        Connections {
            target: sheet.Window.window
            function onActiveFocusItemChanged() {
                const item = sheet.Window.window.activeFocusItem
                if (item && content.contains(content.mapFromItem(item, 0, 0))) scroll.reveal(item)
            }
        }

        Column {
            id: content
            x: 20
            y: 24
            width: scroll.width - 40
            spacing: 16

            // Header
            Item {
                width: parent.width
                height: Math.max(titles.implicitHeight, mascot.visible ? 46 : 0)
                Column {
                    id: titles
                    spacing: 4
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        text: qsTranslate("Dunmar", "Новое знакомство")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 24
                        font.weight: Font.Medium
                        color: PeopleLook.primaryText
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        text: qsTranslate("Dunmar", "Запомню, кто это, и напомню написать")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: PeopleLook.secondaryText
                    }
                }
                Item {
                    id: mascot
                    visible: MascotSettings.shown
                    width: 60
                    height: 46
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    Mascot {
                        objectName: "acquaintanceMascot"
                        anchors.centerIn: parent
                        size: 60
                        mood: form.mascotMood
                        still: false
                        interactive: false
                        Accessible.role: Accessible.Graphic
                        Accessible.name: qsTranslate("Dunmar", "Дунмар")
                    }
                }
            }

            // Name and the contact book
            Row {
                width: parent.width
                spacing: 8
                SheetField {
                    id: nameField
                    objectName: "acquaintanceName"
                    width: parent.width - 8 - fromBook.width
                    placeholder: qsTranslate("Dunmar", "Имя и фамилия")
                    text: form.name
                    onTextChanged: if (form.name !== text) form.name = text
                }
                PeopleButton {
                    id: fromBook
                    objectName: "acquaintanceFromBook"
                    text: qsTranslate("Dunmar", "Из контактов")
                    ringRadius: 12
                    onClicked: sheet.picking = true
                    contentItem: Item {
                        implicitWidth: bookLabel.implicitWidth + 24
                        implicitHeight: 46
                        Row {
                            id: bookLabel
                            anchors.centerIn: parent
                            spacing: 4
                            Symbol { name: "person.crop.circle.badge.plus"; size: 13; color: PeopleLook.accent; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                text: fromBook.text
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                font.weight: Font.Medium
                                color: PeopleLook.accent
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                    background: Rectangle { radius: 12; color: PeopleLook.card }
                }
            }

            // The contact taken from the book
            AttachedContactRow {
                id: contactRow
                objectName: "acquaintanceContact"
                width: parent.width
                height: form.hasContact ? implicitHeight : 0
                visible: opacity > 0
                enabled: form.hasContact
                opacity: form.hasContact ? 1 : 0
                Behavior on opacity { MotionAnimation { motion: Theme.quickEase } }
                title: form.contactTitle
                details: form.contactDetails
                onDetach: { form.detachContact(); nameField.forceActiveFocus(Qt.OtherFocusReason) }
            }

            Row {
                width: parent.width
                spacing: 8
                SheetField {
                    objectName: "acquaintanceCompany"
                    width: (parent.width - 8) / 2
                    placeholder: qsTranslate("Dunmar", "Компания")
                    onTextChanged: form.company = text
                }
                SheetField {
                    objectName: "acquaintanceRole"
                    width: (parent.width - 8) / 2
                    placeholder: qsTranslate("Dunmar", "Должность")
                    onTextChanged: form.role = text
                }
            }
            SheetField {
                objectName: "acquaintancePlace"
                width: parent.width
                placeholder: qsTranslate("Dunmar", "Где познакомились: выставка, звонок, через Олега")
                onTextChanged: form.place = text
            }
            SheetField {
                objectName: "acquaintanceNote"
                width: parent.width
                multiLine: true
                placeholder: qsTranslate("Dunmar", "О чём говорили, чем полезен")
                onTextChanged: form.note = text
            }

            // When to get in touch again
            Column {
                width: parent.width
                spacing: 8
                SectionLabel { label: qsTranslate("Dunmar", "Связаться снова"); color: PeopleLook.muted }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        // By count: the chips stay (and keep the focus) while the choice changes.
                        model: form.followChips.length
                        delegate: Chip {
                            id: chip
                            required property int index
                            readonly property var modelData: form.followChips[index]
                            objectName: "followChip"
                            label: modelData.label
                            on: modelData.on
                            size: 13
                            hPad: 11
                            vPad: 6
                            radius: 14
                            focusPolicy: Qt.StrongFocus
                            activeFocusOnTab: true
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: label
                            Accessible.checkable: true
                            Accessible.checked: on
                            Accessible.onPressAction: chip.picked()
                            Keys.onReturnPressed: chip.picked()
                            Keys.onEnterPressed: chip.picked()
                            onPicked: form.follow = modelData.days
                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: -2
                                radius: 16
                                color: "transparent"
                                border.width: 1.5
                                border.color: PeopleLook.accent
                                visible: chip.visualFocus
                            }
                        }
                    }
                }
            }

            // Save
            PressButton {
                id: saveButton
                objectName: "acquaintanceSave"
                width: parent.width
                scale_: 0.97
                enabled: form.canSave
                text: qsTranslate("Dunmar", "Сохранить")
                focusPolicy: Qt.StrongFocus
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: if (enabled) form.save()
                Keys.onReturnPressed: if (enabled) form.save()
                Keys.onEnterPressed: if (enabled) form.save()
                onClicked: form.save()
                contentItem: Item {
                    implicitHeight: 52
                    Text {
                        anchors.centerIn: parent
                        text: saveButton.text
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: PeopleLook.onStrongAccent
                    }
                }
                background: Rectangle {
                    radius: 14
                    color: saveButton.enabled ? PeopleLook.strongAccent : PeopleLook.dimmedStrongAccent
                    border.width: saveButton.visualFocus ? 2 : 0
                    border.color: PeopleLook.softAccent
                }
            }
        }
    }

    // The contact picker, over the form.
    Loader {
        id: pickerLoader
        anchors.fill: parent
        active: sheet.picking
        sourceComponent: ContactPicker {
            full: true
            onPicked: (name, phone, email) => {
                form.contactPicked(name, phone, email)
                nameField.text = form.name
                sheet.picking = false
                fromBook.forceActiveFocus(Qt.OtherFocusReason)
            }
            onClosed: { sheet.picking = false; fromBook.forceActiveFocus(Qt.OtherFocusReason) }
        }
    }
}

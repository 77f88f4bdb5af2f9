import QtQuick
import Dunmar.Reminders.Models
import QtQuick.Layouts
import Dunmar.Kit
import Dunmar.Model
import Dunmar.Tasks

// The reminders tab: the quick input, the sections, the archive of the day.
Item {
    id: tab
    property alias model: tabModel
    implicitHeight: page.implicitHeight
    implicitWidth: 420

    RemindersTabModel {
        id: tabModel
        app: AppModel
    }

    component Section: ColumnLayout {
        id: section
        property var data_: ({})
        property bool archive: false
        spacing: 0
        Layout.fillWidth: true
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 4; Layout.rightMargin: 4; Layout.topMargin: 2; Layout.bottomMargin: 6
            Symbol { visible: section.data_.pinned === true; name: "pin.fill"; size: 10; color: RemindersLook.accent }
            SectionLabel {
                label: section.data_.title || ""
                color: section.data_.headerRole === "overdue" ? RemindersLook.overdue
                     : section.data_.headerRole === "accent" ? RemindersLook.accent : RemindersLook.mutedText
            }
            Item { Layout.fillWidth: true }
            Text {
                text: section.data_.countText || ""
                textFormat: Text.PlainText
                color: RemindersLook.mutedText
                font.family: Theme.monoFamily
                font.pixelSize: 11
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: rows.implicitHeight
            radius: 16
            color: RemindersLook.card
            clip: true
            Column {
                id: rows
                width: parent.width
                Repeater {
                    model: section.data_.rows || []
                    SwipeRow {
                        required property var modelData
                        width: rows.width
                        pinned: modelData.pinned
                        surface: "transparent"
                        onPin: tabModel.pinItem(modelData.id)
                        onRemove: tabModel.deleteItem(modelData.id)
                        ReminderRow {
                            x: 12
                            width: rows.width - 24
                            view: modelData
                            onToggle: tabModel.toggleItem(modelData.id)
                            onOpen: tabModel.openEditor(modelData.id)
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        id: page
        width: tab.width
        spacing: 14

        // Without access: the request alone.
        ColumnLayout {
            objectName: "accessPrompt"
            visible: !tabModel.access
            Layout.fillWidth: true
            spacing: 12
            EmptyCard {
                Layout.fillWidth: true
                icon: "bell.badge"
                title: qsTranslate("Dunmar", "Нужен доступ к Напоминаниям")
                text: qsTranslate("Dunmar", "Дунмар показывает и меняет ваши Напоминания Apple — всё, что заведено на iPhone, Mac и в Siri.")
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: allow.implicitHeight + 26
                radius: 12
                color: RemindersLook.strongAccent
                scale: allowArea.pressed ? 0.97 : 1
                Text {
                    id: allow
                    anchors.centerIn: parent
                    text: qsTranslate("Dunmar", "Разрешить")
                    textFormat: Text.PlainText
                    color: RemindersLook.onStrongAccent
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }
                MouseArea { id: allowArea; anchors.fill: parent; onClicked: tabModel.requestAccess() }
            }
        }

        // The quick input.
        Rectangle {
            objectName: "inputCard"
            visible: tabModel.access
            Layout.fillWidth: true
            implicitHeight: inputColumn.implicitHeight + 24
            radius: 18
            color: RemindersLook.card
            border.width: 1
            border.color: tabModel.canAdd ? RemindersLook.readyBorder : RemindersLook.idleBorder
            Behavior on border.color { ColorAnimation { duration: 250; easing.type: Easing.OutQuad } }

            ColumnLayout {
                id: inputColumn
                anchors.fill: parent
                anchors.leftMargin: 14; anchors.rightMargin: 14; anchors.topMargin: 12; anchors.bottomMargin: 12
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Symbol {
                        Layout.preferredWidth: 22
                        name: tabModel.listening ? "waveform" : "bell.badge"
                        size: 18
                        color: RemindersLook.accent
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.minimumHeight: 30
                        implicitHeight: Math.max(30, field.implicitHeight)
                        TextEdit {
                            id: field
                            objectName: "quickInput"
                            anchors.left: parent.left; anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: tabModel.fieldText
                            readOnly: tabModel.listening
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            color: RemindersLook.primaryText
                            selectionColor: RemindersLook.strongAccent
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            onTextChanged: if (!tabModel.listening && text !== tabModel.input) tabModel.input = text
                            onActiveFocusChanged: tabModel.focused = activeFocus
                            Keys.onReturnPressed: (event) => {
                                if (event.modifiers & (Qt.ShiftModifier | Qt.AltModifier)) { event.accepted = false; return }
                                tabModel.submit()
                            }
                            Text {
                                visible: field.text === ""
                                text: tabModel.prompt
                                textFormat: Text.PlainText
                                color: RemindersLook.mutedText
                                font: field.font
                            }
                        }
                    }
                    Row {
                        visible: tabModel.trailing === "send"
                        spacing: 8
                        Rectangle {
                            width: 30; height: 30; radius: 15
                            color: RemindersLook.idleBorder
                            Accessible.name: qsTranslate("Dunmar", "Отменить")
                            Symbol { anchors.centerIn: parent; name: "xmark"; size: 14; color: RemindersLook.dim }
                            MouseArea { anchors.fill: parent; onClicked: tabModel.clearInput() }
                        }
                        Rectangle {
                            objectName: "sendButton"
                            width: 30; height: 30; radius: 15
                            color: RemindersLook.strongAccent
                            Symbol { anchors.centerIn: parent; name: "arrow.up"; size: 16; color: RemindersLook.onStrongAccent }
                            MouseArea { anchors.fill: parent; onClicked: tabModel.submit() }
                        }
                    }
                    Item {
                        visible: tabModel.trailing === "progress"
                        width: 30; height: 30
                        Rectangle {
                            anchors.centerIn: parent
                            width: 16; height: 16; radius: 8
                            color: "transparent"
                            border.width: 2
                            border.color: RemindersLook.accent
                            RotationAnimation on rotation { from: 0; to: 360; duration: 900; loops: Animation.Infinite; running: tabModel.polishing }
                        }
                    }
                    Rectangle {
                        visible: tabModel.trailing === "mic"
                        width: 30; height: 30; radius: 15
                        color: tabModel.listening ? RemindersLook.micListening : RemindersLook.micIdle
                        Accessible.name: tabModel.listening ? qsTranslate("Dunmar", "Готово") : qsTranslate("Dunmar", "Надиктовать")
                        Symbol {
                            anchors.centerIn: parent
                            name: tabModel.listening ? "stop.fill" : "mic.fill"
                            size: 16
                            color: tabModel.listening ? RemindersLook.onStrongAccent : RemindersLook.softAccent
                        }
                        MouseArea { anchors.fill: parent; onClicked: tabModel.toggleDictation() }
                    }
                }

                Text {
                    visible: tabModel.listenError !== ""
                    Layout.leftMargin: 31
                    text: tabModel.listenError
                    textFormat: Text.PlainText
                    color: RemindersLook.warning
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }

                Flow {
                    objectName: "preview"
                    visible: tabModel.canAdd
                    Layout.fillWidth: true
                    Layout.leftMargin: 31
                    spacing: 6
                    Text {
                        text: qsTranslate("Dunmar", "Понял:")
                        textFormat: Text.PlainText
                        color: RemindersLook.mutedText
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        topPadding: 4; bottomPadding: 4
                    }
                    Repeater {
                        model: tabModel.preview
                        Rectangle {
                            required property var modelData
                            radius: 7
                            width: chipRow.implicitWidth + 18
                            height: chipRow.implicitHeight + 8
                            color: modelData.style === "title" || modelData.style === "dim"
                                   ? RemindersLook.chipGround : Qt.rgba(RemindersLook.strongAccent.r, RemindersLook.strongAccent.g, RemindersLook.strongAccent.b, 0.14)
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 4
                                readonly property color tint: modelData.style === "title" ? RemindersLook.primaryText
                                                            : modelData.style === "dim" ? RemindersLook.dim : RemindersLook.softAccent
                                Symbol {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: modelData.icon
                                    size: 10.5
                                    color: chipRow.tint
                                }
                                Text {
                                    text: modelData.text
                                    textFormat: Text.PlainText
                                    color: chipRow.tint
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 12
                                    wrapMode: modelData.style === "title" ? Text.Wrap : Text.NoWrap
                                    maximumLineCount: 4
                                    width: modelData.style === "title" ? Math.min(implicitWidth, tab.width - 120) : implicitWidth
                                }
                            }
                        }
                    }
                }
            }
        }

        Repeater {
            model: tabModel.access ? tabModel.sections : []
            Section { required property var modelData; data_: modelData }
        }

        ArchiveToggle {
            visible: tabModel.access && tabModel.archiveCount > 0
            Layout.fillWidth: true
            label: tabModel.archiveLabel
            open: tabModel.archiveOpen
            onFlipped: tabModel.archiveOpen = !tabModel.archiveOpen
        }
        Section {
            visible: tabModel.access && tabModel.archiveCount > 0 && tabModel.archiveOpen
            data_: ({ title: qsTranslate("Dunmar", "Архив · сделано сегодня"), headerRole: "muted",
                      countText: String(tabModel.archiveCount), rows: tabModel.archive })
        }

        EmptyCard {
            objectName: "emptyCard"
            Layout.fillWidth: true
            visible: tabModel.access && tabModel.showEmpty
            icon: "bell.fill"
            title: qsTranslate("Dunmar", "Напоминаний нет")
            text: qsTranslate("Dunmar", "Напишите сверху, например: «позвонить в ПЭК завтра в 10».")
        }
    }
}

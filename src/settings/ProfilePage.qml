import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.People
import Dunmar.People.Models

// The profile page, one scrolling column: the name, the nickname, the break
// and hours, the card other people see (saved by itself a second after the
// last change) and the account.
Flickable {
    id: view
    required property QtObject app
    objectName: "profilePage"
    contentHeight: page.implicitHeight + 54
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    T.ScrollBar.vertical: ThinScrollBar {}
    // Whether the sticker chooser shows every sticker.
    property bool stickersExpanded: false

  Column {
    id: page
    x: 20
    y: 24
    width: view.width - 40
    spacing: 18

    ProfileNameRow { width: page.width; app: view.app }

    NickEditor { width: page.width; app: view.app }

    BreakCard {
        app: view.app
        width: page.width
        showPresence: editor.showPresence
        onOpenSchedule: scheduleCover.presented = true
    }

    // The work schedule, over the settings.
    LayeredCover {
        id: scheduleCover
        objectName: "scheduleCover"
        parent: page.Window.window ? page.Window.window.contentItem : page
        presented: false
        source: Qt.resolvedUrl("ScheduleSheet.qml")
        onDismissed: presented = false
    }

    Item {
    width: page.width
    implicitHeight: content.implicitHeight + 28

    ProfileCardEditor {
        id: editor
        cloud: app.cloud
        nav: app.nav
    }
    Component.onCompleted: editor.load()

    component Caption: SectionLabel { color: Theme.mutedText }
    component Note: Text {
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: Theme.mutedText
    }

    Rectangle {
        anchors.fill: content
        anchors.margins: -14
        radius: 16
        color: Theme.controlSurface
        visible: editor.account !== ""
    }
    Column {
        id: content
        x: 14; y: 14
        width: parent.width - 28
        spacing: 14

        Text {
            visible: editor.account === ""
            width: parent.width
            text: qsTranslate("Dunmar", "Войдите, чтобы ничего не потерять")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Column {
            visible: editor.account !== ""
            width: parent.width
            spacing: 14

            Column {
                spacing: 2
                Text { text: qsTranslate("Dunmar", "Карточка для других"); textFormat: Text.PlainText; font.family: Theme.fontFamily; font.pixelSize: 15; font.weight: Font.Medium; color: Theme.primaryText }
                Note { text: qsTranslate("Dunmar", "Её видят команда, контакты и участники общих групп и проектов"); color: Theme.secondaryText }
            }

            // Preview.
            Rectangle {
                width: parent.width
                height: 72
                radius: 14
                color: Theme.deepSurface
                Row {
                    anchors.centerIn: parent
                    spacing: 12
                    UserAvatar {
                        account: editor.account
                        name: app.cloud.profileName
                        size: 52
                        showsPresence: true
                        previewColor: editor.color
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3
                        Row {
                            spacing: 5
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: app.cloud.profileName.trim() !== "" ? app.cloud.profileName : qsTranslate("Dunmar", "Вы")
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: 17
                                font.weight: Font.Medium
                                color: Theme.primaryText
                            }
                            StatusBadge {
                                anchors.verticalCenter: parent.verticalCenter
                                size: 24
                                previewing: true
                                previewEmoji: editor.emoji
                                previewSticker: editor.sticker
                            }
                        }
                        Text {
                            visible: editor.status.trim() !== ""
                            text: editor.status
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            color: Theme.secondaryText
                        }
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 8
                Caption { text: qsTranslate("Dunmar", "Статус") }
                InputField {
                    objectName: "profileStatus"
                    width: parent.width
                    height: 46
                    text: editor.status
                    placeholderText: qsTranslate("Dunmar", "Например: в отпуске до 20-го")
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    color: Theme.primaryText
                    leftPadding: 14
                    rightPadding: 14
                    Accessible.name: qsTranslate("Dunmar", "Статус")
                    onTextEdited: { editor.status = text; if (text !== editor.status) text = editor.status }
                }
            }

            Column {
                width: parent.width
                spacing: 8
                Caption { text: qsTranslate("Dunmar", "Значок") }
                StickerPicker {
                    objectName: "stickerPicker"
                    width: parent.width
                    sticker: editor.sticker
                    emoji: editor.emoji
                    expanded: view.stickersExpanded
                    onWritten: (code, emoji) => { editor.sticker = code; editor.emoji = emoji }
                    onExpandedToggled: (v) => view.stickersExpanded = v
                    onNotice: (icon, text) => view.app.showNotice(icon, text)
                }
            }

            Column {
                width: parent.width
                spacing: 8
                Caption { text: qsTranslate("Dunmar", "О себе") }
                InputArea {
                    objectName: "profileAbout"
                    width: parent.width
                    text: editor.about
                    wrapMode: TextEdit.Wrap
                    placeholderText: qsTranslate("Dunmar", "Чем занимаетесь, как с вами лучше связаться")
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    color: Theme.primaryText
                    leftPadding: 14
                    rightPadding: 14
                    topPadding: 12
                    bottomPadding: 12
                    Accessible.name: qsTranslate("Dunmar", "О себе")
                    onTextChanged: if (activeFocus && text !== editor.about) { editor.about = text; if (text !== editor.about) text = editor.about }
                }
            }

            Column {
                width: parent.width
                spacing: 8
                Caption { text: qsTranslate("Dunmar", "Цвет вашего кружка") }
                Note { width: parent.width; text: qsTranslate("Dunmar", "Кружок с вашей буквой — в чатах, команде и карточке") }
                Row {
                    id: swatches
                    width: parent.width
                    Repeater {
                        model: editor.colors
                        CardButton {
                            id: swatch
                            required property string modelData
                            width: swatches.width / editor.colors.length
                            height: 38
                            text: qsTranslate("Dunmar", "Цвет вашего кружка")
                            Accessible.checkable: true
                            Accessible.checked: editor.color === modelData
                            contentItem: Item {
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: 36; height: 36; radius: 18
                                    color: "transparent"
                                    border.width: editor.color === swatch.modelData ? 2.5 : 0
                                    border.color: Theme.primaryText
                                }
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: 28; height: 28; radius: 14
                                    color: swatch.modelData
                                }
                            }
                            onClicked: editor.chooseColor(modelData)
                        }
                    }
                }
            }

            Item {
                width: parent.width
                height: 32
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTranslate("Dunmar", "Показывать, когда я в сети")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.round(14.5)
                    color: Theme.primaryText
                }
                OSwitch {
                    objectName: "profilePresence"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: qsTranslate("Dunmar", "Показывать, когда я в сети")
                    isOn: editor.showPresence
                    onIsOnChanged: editor.showPresence = isOn
                    Keys.onSpacePressed: clicked()
                }
            }

            Row {
                objectName: "profileSaveState"
                height: 18
                spacing: 6
                opacity: editor.stateVisible ? 1 : 0
                Accessible.role: Accessible.StaticText
                Accessible.name: editor.stateText
                Symbol {
                    visible: !editor.saving && !editor.cardChanged
                    name: "checkmark"
                    size: 11
                    bold: true
                    color: "#8fd1a4"
                }
                Text {
                    text: editor.stateText
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.secondaryText
                }
            }
        }
    }
}

    AccountSection { width: page.width; app: view.app }
  }
}

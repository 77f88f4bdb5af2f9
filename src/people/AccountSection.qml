import QtQuick
import Dunmar.Kit
import Dunmar.People.Models

// The account part of the profile: the facts, and deleting or erasing the
// account with its confirmation.
Column {
    id: section
    required property QtObject app
    objectName: "accountSection"
    spacing: 18
    // Where the confirmation opens (the window's content).
    property Item dialogParent: Window.window ? Window.window.contentItem : section
    property string asking: "" // "delete", "erase" or ""

    AccountSectionModel {
        id: account
        cloud: app.cloud
        nav: app.nav
        tasks: app.tasks
        meetings: app.meetings
        team: app.team
        onRemoved: (deleted) => { if (deleted) app.settings.reload() }
    }

    component FactRow: CardButton {
        id: fact
        property string title
        property string value
        width: parent.width
        height: 46
        ring: true
        Accessible.name: title
        Accessible.description: value
        contentItem: Item {
            Text { anchors.verticalCenter: parent.verticalCenter; text: fact.title; textFormat: Text.PlainText; font.family: Theme.fontFamily; font.pixelSize: Math.round(14.5); color: Theme.primaryText }
            Text { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: fact.value; textFormat: Text.PlainText; font.family: Theme.fontFamily; font.pixelSize: Math.round(13.5); color: Theme.secondaryText }
        }
    }
    component DangerButton: CardButton {
        id: danger
        property string label
        width: parent.width
        enabled: !account.deleting
        Accessible.name: label
        contentItem: Item {
          Row {
            anchors.centerIn: parent
            spacing: 8
            Spinner { visible: account.deleting; size: 14; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: account.deleting ? qsTranslate("Dunmar", "Удаляю…") : danger.label
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: "#e5534b"
            }
          }
        }
        background: Rectangle { radius: 14; color: Qt.rgba(0.9, 0.33, 0.29, 0.08); border.width: danger.visualFocus ? 2 : 0; border.color: Theme.accent }
    }
    component Note: Text {
        width: parent.width
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: Math.round(11.5)
        color: Theme.mutedText
    }

    Text {
        objectName: "accountSignIn"
        visible: account.hasAccount
        text: account.signInLine
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: Theme.mutedText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle {
        visible: account.hasAccount
        width: parent.width
        height: facts.implicitHeight
        radius: 16
        color: Theme.controlSurface
        Column {
            id: facts
            x: 12
            width: parent.width - 24
            FactRow { visible: account.teamName !== ""; title: qsTranslate("Dunmar", "Команда"); value: account.teamName }
            FactRow {
                objectName: "accountNumber"
                title: qsTranslate("Dunmar", "Номер счёта")
                value: account.accountShort
                onClicked: account.copyAccount()
            }
        }
    }

    Column {
        visible: account.hasAccount && account.signedIn
        width: parent.width
        spacing: 10
        DangerButton {
            objectName: "accountDelete"
            height: 46
            label: qsTranslate("Dunmar", "Удалить аккаунт")
            onClicked: section.asking = "delete"
        }
        Item {
            width: parent.width
            height: 32
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTranslate("Dunmar", "Удалить и данные на этом устройстве")
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.primaryText
            }
            OSwitch {
                objectName: "accountWipeLocal"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                enabled: !account.deleting
                focusPolicy: Qt.StrongFocus
                Accessible.name: qsTranslate("Dunmar", "Удалить и данные на этом устройстве")
                isOn: account.wipeLocal
                onIsOnChanged: account.wipeLocal = isOn
                Keys.onSpacePressed: clicked()
            }
        }
        Note { text: qsTranslate("Dunmar", "Удалятся счёт, профиль, вход с этого компьютера, переписка, поручения в облаке, общие проекты и команда, которой вы владеете.") }
    }

    Column {
        visible: account.hasAccount && !account.signedIn
        width: parent.width
        spacing: 10
        DangerButton {
            objectName: "accountErase"
            height: 44
            label: qsTranslate("Dunmar", "Стереть мои данные в облаке")
            onClicked: section.asking = "erase"
        }
        Note { text: qsTranslate("Dunmar", "Удалятся ник, карточка, переписка и поручения этого устройства в облаке. Задачи, заметки и совещания на устройстве останутся.") }
    }

    // The confirmation of a delete or an erase.
    Item {
        parent: section.dialogParent
        anchors.fill: parent
        visible: section.asking !== ""
        z: 60
        onVisibleChanged: if (visible) cancelButton.forceActiveFocus()
        Rectangle {
            anchors.fill: parent
            color: "#99000000"
            MouseArea { anchors.fill: parent; onClicked: section.asking = "" }
        }
        Rectangle {
            objectName: "accountDialog"
            anchors.centerIn: parent
            width: Math.min(380, parent.width - 40)
            height: box.implicitHeight + 36
            radius: 16
            color: Theme.sheetBackground
            border.width: 1
            border.color: Theme.border
            Accessible.role: Accessible.Dialog
            Accessible.name: title.text
            Keys.onEscapePressed: section.asking = ""
            Column {
                id: box
                x: 18; y: 18
                width: parent.width - 36
                spacing: 12
                Text {
                    id: title
                    width: parent.width
                    text: section.asking === "delete" ? qsTranslate("Dunmar", "Удалить аккаунт?") : qsTranslate("Dunmar", "Стереть данные в облаке?")
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    width: parent.width
                    text: section.asking === "delete" ? account.deleteMessage
                        : qsTranslate("Dunmar", "Это нельзя отменить. Ник, карточка и переписка исчезнут, собеседники вас больше не найдут.")
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.secondaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Flow {
                    width: parent.width
                    spacing: 10
                    layoutDirection: Qt.RightToLeft
                    CardButton {
                        objectName: "accountConfirm"
                        text: section.asking === "delete" ? qsTranslate("Dunmar", "Удалить аккаунт и данные в облаке") : qsTranslate("Dunmar", "Стереть")
                        contentItem: Text { text: parent.text; textFormat: Text.PlainText; font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.Medium; color: "#eba497"; padding: 8 }
                        onClicked: {
                            const wipe = section.asking === "delete" && account.wipeLocal
                            section.asking = ""
                            account.removeAccount(wipe)
                        }
                    }
                    CardButton {
                        id: cancelButton
                        objectName: "accountCancel"
                        text: qsTranslate("Dunmar", "Отмена")
                        contentItem: Text { text: parent.text; textFormat: Text.PlainText; font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.Medium; color: Theme.secondaryText; padding: 8 }
                        onClicked: section.asking = ""
                    }
                }
            }
        }
    }
}

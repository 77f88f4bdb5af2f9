import QtQuick
import Dunmar.Kit
import Dunmar.People.Models

// "Кто это в Дунмаре?": the accounts the user knows, to link one to a dossier.
Flickable {
    id: sheet
    required property QtObject app
    objectName: "knownAccountsSheet"
    property string personId: ""
    signal dismiss()

    contentHeight: column.implicitHeight + 48
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    KnownAccountsModel {
        id: picker
        cloud: app.cloud
        store: app.people
        nav: app.nav
        personId: sheet.personId
        members: app.members ? app.members.list : []
        onDismiss: sheet.dismiss()
    }
    Component.onCompleted: app.refreshTeamMembers()

    Column {
        id: column
        x: 20; y: 24
        width: sheet.width - 40
        spacing: 14

        Column {
            width: parent.width
            spacing: 4
            Text {
                text: qsTranslate("Dunmar", "Кто это в Дунмаре?")
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 22
                font.weight: Font.Medium
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                text: qsTranslate("Dunmar", "Выберите человека, с которым уже переписываетесь или работаете в команде.")
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.secondaryText
            }
        }

        Rectangle {
            objectName: "knownAccountsEmpty"
            visible: picker.rows.length === 0
            width: parent.width
            height: 92
            radius: 16
            color: Theme.controlSurface
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTranslate("Dunmar", "Пока никого")
            Column {
                anchors.centerIn: parent
                spacing: 4
                Symbol { anchors.horizontalCenter: parent.horizontalCenter; name: "person.2"; size: 18; color: Theme.mutedText }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: qsTranslate("Dunmar", "Пока никого"); textFormat: Text.PlainText; font.family: Theme.fontFamily; font.pixelSize: 15; color: Theme.primaryText }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: qsTranslate("Dunmar", "Здесь появятся люди из ваших переписок и команды."); textFormat: Text.PlainText; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.mutedText }
            }
        }

        Rectangle {
            visible: picker.rows.length > 0
            width: parent.width
            height: rowsColumn.implicitHeight
            radius: 16
            color: Theme.controlSurface
            Column {
                id: rowsColumn
                x: 12
                width: parent.width - 24
                Repeater {
                    model: picker.rows
                    CardButton {
                        id: row
                        required property var modelData
                        required property int index
                        width: rowsColumn.width
                        height: 60
                        text: modelData.name
                        Accessible.description: modelData.note
                        contentItem: Item {
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 12
                                UserAvatar { account: row.modelData.account; name: row.modelData.name; size: 40; showsPresence: true; anchors.verticalCenter: parent.verticalCenter }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    Text { text: row.modelData.name; textFormat: Text.PlainText; font.family: Theme.fontFamily; font.pixelSize: 15; color: Theme.primaryText }
                                    Text { visible: row.modelData.note !== ""; text: row.modelData.note; textFormat: Text.PlainText; font.family: Theme.fontFamily; font.pixelSize: 12; color: "#e6b450" }
                                }
                            }
                            Symbol { visible: row.modelData.checked; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; name: "checkmark"; size: 14; bold: true; color: Theme.accentText }
                            Rectangle { visible: row.index < picker.rows.length - 1; x: 52; anchors.bottom: parent.bottom; width: parent.width - 52; height: 1; color: Qt.rgba(0.5, 0.5, 0.5, 0.06) }
                        }
                        onClicked: picker.link(modelData.account, modelData.name)
                    }
                }
            }
        }

        CardButton {
            objectName: "knownAccountsByNick"
            visible: picker.nicksAvailable
            width: parent.width
            height: 44
            text: qsTranslate("Dunmar", "Нет в списке — найти по нику")
            contentItem: Item {
              Row {
                anchors.centerIn: parent
                spacing: 8
                Symbol { name: "at"; size: 14; color: Theme.accentText; anchors.verticalCenter: parent.verticalCenter }
                Text { text: qsTranslate("Dunmar", "Нет в списке — найти по нику"); textFormat: Text.PlainText; font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.Medium; color: Theme.accentText; anchors.verticalCenter: parent.verticalCenter }
              }
            }
            background: Rectangle { radius: 14; color: Theme.selectedFill }
            // The search for this dossier comes up over the card.
            onClicked: { app.openNickFind("", sheet.personId); sheet.dismiss() }
        }

        CardButton {
            objectName: "knownAccountsUnlink"
            visible: picker.linked
            width: parent.width
            height: 40
            text: qsTranslate("Dunmar", "Отвязать от Дунмара")
            contentItem: Text { text: parent.text; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter; textFormat: Text.PlainText; font.family: Theme.fontFamily; font.pixelSize: Math.round(13.5); font.weight: Font.Medium; color: "#e5534b" }
            onClicked: picker.unlink()
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Messenger

// "Удалить сообщение?": up while the model holds a message to delete. The
// buttons and the explanation come from the model; Escape and a click
// beside the card close it like "Отмена".
Item {
    id: dialog
    required property ChatRoomModel room
    signal answered()
    visible: room.deleteDialog
    onVisibleChanged: if (visible) Qt.callLater(() => { if (buttons.count > 0) buttons.itemAt(0).forceActiveFocus() })

    function choose(choice) {
        room.chooseDelete(choice)
        answered()
    }

    Rectangle { anchors.fill: parent; color: "#000000"; opacity: 0.45 }
    MouseArea { anchors.fill: parent; onClicked: dialog.choose("cancel") }

    Rectangle {
        objectName: "deleteDialog"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 380)
        height: body.implicitHeight + 40
        radius: 18
        color: Theme.menuSurface
        Accessible.role: Accessible.AlertMessage
        Accessible.name: title.text
        MouseArea { anchors.fill: parent } // a click on the card keeps it

        Column {
            id: body
            x: 20; y: 20
            width: parent.width - 40
            spacing: 12
            Text {
                id: title
                objectName: "deleteDialogTitle"
                width: parent.width
                text: qsTranslate("Dunmar", "Удалить сообщение?")
                wrapMode: Text.Wrap
                font: Theme.font(17, Font.Medium)
                color: Theme.primaryText
            }
            Text {
                objectName: "deleteDialogText"
                width: parent.width
                text: dialog.room.deleteText
                wrapMode: Text.Wrap
                font: Theme.font(13)
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Column {
                width: parent.width
                spacing: 8
                Repeater {
                    id: buttons
                    model: dialog.room.deleteButtons
                    TextButton {
                        required property var modelData
                        required property int index
                        objectName: "delete-" + modelData.choice
                        width: parent.width
                        text: modelData.title
                        destructive: modelData.destructive
                        KeyNavigation.down: index + 1 < buttons.count ? buttons.itemAt(index + 1) : null
                        KeyNavigation.up: index > 0 ? buttons.itemAt(index - 1) : null
                        KeyNavigation.tab: buttons.itemAt((index + 1) % buttons.count)
                        KeyNavigation.backtab: buttons.itemAt((index + buttons.count - 1) % buttons.count)
                        Keys.onEscapePressed: event => { event.accepted = true; dialog.choose("cancel") }
                        Keys.onReturnPressed: dialog.choose(modelData.choice)
                        Keys.onEnterPressed: dialog.choose(modelData.choice)
                        onClicked: dialog.choose(modelData.choice)
                    }
                }
            }
        }
    }
}

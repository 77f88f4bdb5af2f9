import QtQuick
import Dunmar.Kit
import Dunmar.Messenger.Core

// The question before blocking someone, over the view that asks it.
Item {
    id: host
    property BlockDialogModel dialog
    visible: dialog !== null && dialog.open
    z: 10

    Rectangle {
        anchors.fill: parent
        color: "#99000000"
        MouseArea { anchors.fill: parent; onClicked: host.dialog.cancel() }
    }
    Rectangle {
        objectName: "blockDialog"
        anchors.centerIn: parent
        width: Math.min(380, host.width - 40)
        height: box.implicitHeight + 36
        radius: 16
        color: Theme.sheetBackground
        border.width: 1
        border.color: Theme.border
        Accessible.role: Accessible.Dialog
        Accessible.name: host.dialog ? host.dialog.title : ""
        Keys.onEscapePressed: host.dialog.cancel()
        Column {
            id: box
            x: 18; y: 18
            width: parent.width - 36
            spacing: 12
            Text {
                width: parent.width
                text: host.dialog ? host.dialog.title : ""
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
                text: host.dialog ? host.dialog.message : ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.secondaryText
            }
            Row {
                spacing: 10
                anchors.right: parent.right
                CardButton {
                    id: cancelButton
                    objectName: "blockCancel"
                    text: qsTranslate("Dunmar", "Отмена")
                    contentItem: Text {
                        text: parent.text
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: Theme.secondaryText
                        padding: 8
                    }
                    onClicked: host.dialog.cancel()
                }
                CardButton {
                    id: confirmButton
                    objectName: "blockConfirm"
                    text: qsTranslate("Dunmar", "Заблокировать")
                    contentItem: Text {
                        text: parent.text
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: "#eba497"
                        padding: 8
                    }
                    onClicked: host.dialog.confirm()
                }
            }
        }
    }
    onVisibleChanged: if (visible) confirmButton.forceActiveFocus()
}

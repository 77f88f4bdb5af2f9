import QtQuick
import Dunmar.Kit
import Dunmar.Desktop

// An alert of the settings pages over the whole window: title, message, an
// optional key field and two buttons. While up it alone takes input;
// Escape cancels, Return confirms.
ModalLayer {
    id: alert
    property string title
    property string message
    property string confirmText
    property bool withField: false
    property bool destructive: false
    property string cancelText: qsTranslate("Dunmar", "Отмена")
    readonly property alias typed: field.text
    signal confirm()
    signal cancel()

    parent: Window.window ? Window.window.contentItem : null
    anchors.fill: parent
    z: 60
    visible: up
    onCancelled: alert.cancel()
    onAccepted: alert.confirm()
    onUpChanged: {
        field.text = ""
        if (up)
            (withField ? field : confirmButton).forceActiveFocus()
    }

    Rectangle { anchors.fill: parent; color: "#000000"; opacity: 0.45 }

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 400)
        height: column.implicitHeight + 40
        radius: 16
        color: Theme.sheetBackground
        border.width: 1; border.color: Theme.border
        Accessible.role: Accessible.Dialog
        Accessible.name: alert.title

        Column {
            id: column
            x: 20; y: 20
            width: parent.width - 40
            spacing: 12
            Text {
                width: parent.width; wrapMode: Text.Wrap
                text: alert.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 17; font.weight: Font.DemiBold
                color: Theme.primaryText
                Accessible.role: Accessible.Heading; Accessible.name: text
            }
            Text {
                visible: alert.message !== ""
                width: parent.width; wrapMode: Text.Wrap
                text: alert.message
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 14; color: Theme.secondaryText
                Accessible.role: Accessible.StaticText; Accessible.name: text
            }
            InputField {
                id: field
                objectName: "vaultKeyField"
                visible: alert.withField
                width: parent.width
                font.family: Theme.monoFamily
                placeholderText: "DUNMAR-…"
                // A key: no suggestions, no history, not remembered by input methods.
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                Accessible.name: alert.title
                onAccepted: alert.confirm()
            }
            Row {
                spacing: 12
                anchors.right: parent.right
                DeskButton {
                    id: cancelButton
                    text: alert.cancelText
                    visible: alert.cancelText !== ""
                    leftPadding: 8; rightPadding: 8; topPadding: 6; bottomPadding: 6
                    onClicked: alert.cancel()
                    contentItem: Text {
                        text: cancelButton.text
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 15
                        color: Theme.secondaryText
                    }
                }
                DeskButton {
                    id: confirmButton
                    text: alert.confirmText
                    visible: alert.confirmText !== ""
                    leftPadding: 8; rightPadding: 8; topPadding: 6; bottomPadding: 6
                    onClicked: alert.confirm()
                    contentItem: Text {
                        text: confirmButton.text
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 15; font.weight: Font.DemiBold
                        color: alert.destructive ? Theme.dangerFill : Theme.accentText
                    }
                }
            }
        }
    }
}

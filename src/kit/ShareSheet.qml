import QtQuick
import Dunmar.Kit

// The program's share sheet: copy, e-mail, save as (the desktop's file
// dialog: the portal's, or the program's own save dialog where the session
// has none) and open with. `finished(action, completed)` once it closes; completed
// only when an action really ran. It claims no focus of its own: a sheet kept
// hidden in a view would hold that view's focus and take its Escape; whoever
// shows it gives it the focus.
Rectangle {
    id: sheet
    property alias items: share.items
    property alias subject: share.subject
    property alias model: share
    property string problem: ""
    // Opened for saving alone (a preview's "Сохранить как…"): a chooser closed
    // without a place closes the sheet too.
    property bool saveOnly: false
    signal finished(string action, bool completed)
    function saveDeclined() {
        if (sheet.saveOnly)
            sheet.finished("", false)
    }

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 28
    radius: 16
    color: Theme.sheetBackground
    border.width: 1
    border.color: Theme.border
    Keys.onEscapePressed: sheet.finished("", false)

    ShareSheetModel {
        id: share
        onCompleted: (action) => sheet.finished(action, true)
        onFailed: (action, message) => sheet.problem = message
        onSaveDeclined: sheet.saveDeclined()
    }

    Column {
        id: column
        x: 14; y: 14
        width: parent.width - 28
        spacing: 4

        Repeater {
            model: share.actions
            FlatButton {
                id: button
                required property var modelData
                objectName: "share." + modelData.action
                width: column.width
                enabled: !share.busy
                focusPolicy: Qt.StrongFocus
                Accessible.name: modelData.title
                onClicked: {
                    sheet.problem = ""
                    if (modelData.action === "copy") share.copy()
                    else if (modelData.action === "email") share.email()
                    else if (modelData.action === "save") share.chooseSave()
                    else if (modelData.action === "open") share.openWith()
                }
                Keys.onReturnPressed: clicked()
                contentItem: Rectangle {
                    implicitHeight: 40
                    radius: 10
                    color: button.hovered || button.activeFocus ? Theme.selectedFill : "transparent"
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 10
                        spacing: 10
                        Symbol { name: button.modelData.symbol; size: 18; color: Theme.accentText; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: button.modelData.title
                            textFormat: Text.PlainText
                            font: Theme.font(14)
                            color: Theme.primaryText
                        }
                    }
                }
            }
        }

        Text {
            visible: sheet.problem !== ""
            width: column.width
            wrapMode: Text.Wrap
            text: sheet.problem
            textFormat: Text.PlainText
            font: Theme.font(12)
            color: Theme.warningText
        }

        FlatButton {
            objectName: "share.cancel"
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTranslate("Dunmar", "Отмена")
            Keys.onReturnPressed: sheet.finished("", false)
            onClicked: sheet.finished("", false)
            contentItem: Text {
                text: qsTranslate("Dunmar", "Отмена")
                textFormat: Text.PlainText
                font: Theme.font(14)
                color: Theme.mutedText
                padding: 8
            }
        }
    }
}

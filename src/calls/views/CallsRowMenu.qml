import QtQuick
import Dunmar.Kit

// The row's actions as a sheet over the whole window, titled with the call's
// name: call back, video, the analysis, the chat, the person, removal, and
// "Отмена" (also Escape). Any answer closes it.
ModalLayer {
    id: menu
    objectName: "callsRowMenu"
    required property QtObject view
    property string entryID // "" while closed
    // The item whose window the sheet covers.
    required property Item host
    property CallsPalette colors: CallsPalette {}
    // The buttons follow the engine's phase while the sheet is up.
    readonly property var buttons: (view.callsEnabled, view.filteredCount,
                                    entryID !== "" ? view.menuButtons(entryID) : [])
    readonly property string title: entryID !== "" ? view.menuTitle(entryID) : ""
    signal chosen(string action, string entryID)

    parent: host.Window.window ? host.Window.window.contentItem : host
    anchors.fill: parent
    z: 60
    up: entryID !== ""
    visible: up
    onCancelled: menu.chosen("cancel", entryID)
    onUpChanged: if (up) Qt.callLater(() => { if (list.count > 0 && list.itemAt(0)) list.itemAt(0).forceActiveFocus(Qt.TabFocusReason) })

    MouseArea { anchors.fill: parent; onClicked: menu.chosen("cancel", menu.entryID) }
    Rectangle { anchors.fill: parent; color: "#000000"; opacity: 0.45 }

    Rectangle {
        id: sheet
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 32, 420)
        height: column.implicitHeight + 32
        radius: 18
        color: Theme.menuSurface
        border.width: 1
        border.color: Theme.border
        Accessible.role: Accessible.Dialog
        Accessible.name: menu.title
        MouseArea { anchors.fill: parent }

        Column {
            id: column
            x: 16; y: 16
            width: parent.width - 32
            spacing: 8
            Text {
                objectName: "callsRowMenuTitle"
                width: parent.width
                text: menu.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                font: Theme.font(13, Font.Medium)
                color: Theme.mutedText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Repeater {
                id: list
                model: menu.buttons
                CallsButton {
                    required property var modelData
                    objectName: "callsMenu-" + modelData.action
                    width: column.width
                    ringRadius: 12
                    text: modelData.title
                    Accessible.name: modelData.title
                    onClicked: menu.chosen(modelData.action, menu.entryID)
                    contentItem: Rectangle {
                        implicitHeight: 44
                        radius: 12
                        color: Theme.controlSurface
                        Text {
                            anchors.centerIn: parent
                            text: modelData.title
                            textFormat: Text.PlainText
                            font: Theme.font(15, modelData.role === "cancel" ? Font.DemiBold : Font.Medium)
                            color: modelData.role === "destructive" ? Theme.warningText : Theme.primaryText
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import Dunmar.Reminders.Models
import QtQuick.Layouts
import Dunmar.Kit

// One reminder: check circle, title, notes, list and repeat, and the time.
Item {
    id: row
    property var view: ({})
    signal toggle()
    signal open()
    signal menu(real x, real y)

    implicitHeight: content.implicitHeight + 22
    implicitWidth: 320

    // A click or a double click opens the editor; a right click the row's menu.
    MouseArea {
        objectName: "reminderRowArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => mouse.button === Qt.RightButton ? row.menu(mouse.x, mouse.y) : row.open()
    }

    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 11

        CheckCircle {
            objectName: "check"
            done: row.view.done === true
            ring: RemindersLook.ring
            fill: row.view.listColor || "#9184d9"
            Accessible.name: row.view.checkLabel || ""
            scale: checkArea.pressed ? 0.85 : 1
            Behavior on scale { NumberAnimation { duration: 120 } }
            MouseArea { id: checkArea; objectName: "reminderCheckArea"; anchors.fill: parent; anchors.margins: -6; onClicked: row.toggle() }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            opacity: row.view.done ? 0.45 : 1

            Text {
                Layout.fillWidth: true
                text: row.view.title || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: RemindersLook.primaryText
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.strikeout: row.view.done === true
            }
            Text {
                Layout.fillWidth: true
                visible: (row.view.notes || "") !== ""
                text: row.view.notes || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: RemindersLook.notes
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
            Flow {
                Layout.fillWidth: true
                spacing: 9
                Row {
                    spacing: 4
                    Rectangle {
                        width: 6; height: 6; radius: 3
                        color: row.view.listColor || "#9184d9"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: row.view.list || ""
                        textFormat: Text.PlainText
                        color: RemindersLook.mutedText
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }
                }
                Row {
                    visible: (row.view.repeatLabel || "") !== ""
                    spacing: 4
                    Symbol { name: "repeat"; size: 10.5; color: RemindersLook.mutedText; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: row.view.repeatLabel || ""
                        textFormat: Text.PlainText
                        color: RemindersLook.mutedText
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }
                }
            }
        }

        Row {
            visible: (row.view.time || "") !== ""
            spacing: 4
            readonly property color tint: row.view.timeRole === "muted" ? RemindersLook.mutedText
                                        : row.view.timeRole === "overdue" ? RemindersLook.overdue : RemindersLook.softAccent
            Symbol { name: "bell.fill"; size: 10; color: parent.tint; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: row.view.time || ""
                textFormat: Text.PlainText
                color: parent.tint
                font.family: Theme.monoFamily
                font.pixelSize: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Rectangle {
        visible: row.view.divider === true
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: -12
        anchors.rightMargin: -12
        height: 1
        color: RemindersLook.divider
        opacity: 0.06
    }
}

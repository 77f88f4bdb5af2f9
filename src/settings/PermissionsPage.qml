import QtQuick
import Dunmar.Kit
import Dunmar.Settings.Models

// The permissions page: what the program relies on and whether it is there.
Column {
    id: page
    property QtObject app // handed to every settings page
    objectName: "permissionsPage"
    spacing: 8

    PermissionsPageModel { id: permissions }

    readonly property color accent: Theme.plain ? Qt.rgba(136 / 255, 168 / 255, 236 / 255, 1) : Qt.rgba(181 / 255, 171 / 255, 252 / 255, 1)
    readonly property color muted: Theme.plain ? Qt.rgba(103 / 255, 113 / 255, 135 / 255, 1) : Qt.rgba(117 / 255, 121 / 255, 140 / 255, 1)

    SectionLabel {
        x: 4
        label: qsTranslate("Dunmar", "Разрешения")
        color: Theme.dimText
    }

    Rectangle {
        width: parent.width
        height: rows.implicitHeight + 4
        radius: 16
        color: Theme.plain ? Qt.rgba(20 / 255, 27 / 255, 42 / 255, 1) : Qt.rgba(27 / 255, 29 / 255, 41 / 255, 1)
        Column {
            id: rows
            x: 12; y: 2
            width: parent.width - 24
            Repeater {
                model: permissions.rows
                delegate: Item {
                    id: row
                    required property var modelData
                    required property int index
                    width: rows.width
                    height: Math.max(labels.implicitHeight, status.height) + 22
                    Accessible.role: Accessible.ListItem
                    Accessible.name: modelData.title + ": " + modelData.status

                    Symbol {
                        id: icon
                        name: row.modelData.icon
                        size: 17
                        width: 22
                        color: page.accent
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Column {
                        id: labels
                        anchors { left: icon.right; leftMargin: 12; right: status.left; rightMargin: 12
                                  verticalCenter: parent.verticalCenter }
                        spacing: 1
                        Text {
                            width: parent.width
                            text: row.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            color: Theme.plain ? Qt.rgba(232 / 255, 236 / 255, 243 / 255, 1) : Qt.rgba(233 / 255, 233 / 255, 237 / 255, 1)
                        }
                        Text {
                            width: parent.width
                            text: row.modelData.subtitle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.fontFamily
                            font.pixelSize: Math.round(11.5)
                            color: page.muted
                        }
                    }
                    Item {
                        id: status
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        width: row.modelData.askable ? askButton.implicitWidth : statusLabel.implicitWidth
                        height: row.modelData.askable ? askButton.implicitHeight : statusLabel.implicitHeight
                        Row {
                            id: statusLabel
                            visible: !row.modelData.askable
                            spacing: 4
                            Accessible.role: Accessible.StaticText
                            Accessible.name: row.modelData.status
                            Symbol {
                                visible: row.modelData.granted
                                name: "checkmark"
                                size: 12
                                color: page.accent
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                text: row.modelData.status
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: 12
                                color: row.modelData.granted ? page.accent : page.muted
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                        PressButton {
                            id: askButton
                            visible: row.modelData.askable
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: row.modelData.status
                            leftPadding: 10; rightPadding: 10; topPadding: 5; bottomPadding: 5
                            contentItem: Text {
                                text: row.modelData.status
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: Math.round(12.5)
                                color: page.accent
                            }
                            background: Rectangle {
                                radius: 8
                                color: "transparent"
                                border.width: 1
                                border.color: askButton.activeFocus ? page.accent
                                    : (Theme.plain ? Qt.rgba(67 / 255, 109 / 255, 192 / 255, 1) : Qt.rgba(121 / 255, 108 / 255, 191 / 255, 1))
                            }
                            onClicked: permissions.ask(row.index)
                        }
                    }
                    Rectangle {
                        visible: !row.modelData.last
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: Theme.plain ? Qt.rgba(220 / 255, 230 / 255, 251 / 255, 1) : Qt.rgba(233 / 255, 233 / 255, 237 / 255, 1)
                        opacity: 0.06
                    }
                }
            }
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.People
import Dunmar.Messenger

// "Переслать": the message's one line, the search and the rooms, most
// recently active first. A room forwards the message there; while one
// forward runs every room waits.
Item {
    id: sheet
    required property ChatRoomModel room
    readonly property ChatForwardSheetModel forward: room.forwarding
    signal dismiss()

    Component.onCompleted: search.takeFocus()

    Flickable {
        anchors.fill: parent
        anchors.topMargin: 30
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            x: 20; y: 24
            width: sheet.width - 40
            spacing: 14
            Item {
                width: parent.width
                height: 34
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTranslate("Dunmar", "Переслать")
                    font: Theme.font(24, Font.Medium)
                    color: Theme.primaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                TextButton {
                    objectName: "forwardCancel"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTranslate("Dunmar", "Отмена")
                    onClicked: sheet.dismiss()
                }
            }
            Rectangle {
                width: parent.width
                height: previewLine.implicitHeight + 24
                radius: 14
                color: Theme.controlSurface
                Row {
                    x: 12; y: 12
                    spacing: 8
                    Symbol { name: "arrowshape.turn.up.right.fill"; size: 12; color: Theme.accentText }
                    Text {
                        id: previewLine
                        width: column.width - 24 - 20
                        text: sheet.forward ? sheet.forward.preview : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font: Theme.font(13.5)
                        color: Theme.secondaryText
                    }
                }
            }
            ChatSearchField {
                id: search
                width: parent.width
                text: sheet.forward ? sheet.forward.query : ""
                onEdited: text => { if (sheet.forward) sheet.forward.query = text }
                KeyNavigation.down: rooms
            }
            SectionLabel {
                label: sheet.forward ? sheet.forward.caption : ""
                Accessible.role: Accessible.StaticText
                Accessible.name: label
            }
            Rectangle {
                objectName: "forwardNothing"
                visible: sheet.forward !== null && sheet.forward.nothingFound
                width: parent.width
                height: 14 + 36
                radius: 16
                color: Theme.controlSurface
                Text {
                    anchors.centerIn: parent
                    text: qsTranslate("Dunmar", "Ничего не нашлось")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: Theme.font(14)
                    color: Theme.mutedText
                }
            }
            Rectangle {
                visible: sheet.forward !== null && !sheet.forward.nothingFound
                opacity: sheet.forward && sheet.forward.hasRooms ? 1 : 0
                width: parent.width
                height: rooms.contentHeight
                radius: 16
                color: Theme.controlSurface
                ListView {
                    id: rooms
                    objectName: "forwardRooms"
                    x: 12
                    width: parent.width - 24
                    height: contentHeight
                    interactive: false
                    model: sheet.forward ? sheet.forward.rooms : null
                    activeFocusOnTab: true
                    keyNavigationEnabled: true
                    Accessible.role: Accessible.List
                    Keys.onReturnPressed: if (currentItem) sheet.forward.forwardTo(currentItem.key)
                    Keys.onEnterPressed: if (currentItem) sheet.forward.forwardTo(currentItem.key)
                    delegate: FlatButton {
                        id: entry
                        required property string key
                        required property string title
                        required property string glyph
                        required property string account
                        required property int index
                        readonly property bool running: sheet.forward && sheet.forward.sendingTo === key
                        width: rooms.width
                        height: 50
                        enabled: sheet.forward && sheet.forward.sendingTo === ""
                        Accessible.role: Accessible.Button
                        Accessible.name: title
                        onClicked: sheet.forward.forwardTo(key)
                        contentItem: Item {
                            Loader {
                                id: avatar
                                anchors.verticalCenter: parent.verticalCenter
                                width: 34; height: 34
                                sourceComponent: entry.account !== "" ? person : group
                            }
                            Component {
                                id: person
                                UserAvatar { account: entry.account; name: entry.title; size: 34; showsPresence: true }
                            }
                            Component {
                                id: group
                                Rectangle {
                                    radius: 17
                                    color: Theme.selectedFill
                                    Symbol { anchors.centerIn: parent; name: entry.glyph; size: 12; color: Theme.accentText }
                                }
                            }
                            Text {
                                x: 34 + 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - x - 30
                                text: entry.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Theme.font(15)
                                color: Theme.primaryText
                            }
                            Spinner {
                                visible: entry.running
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Symbol {
                                visible: !entry.running
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                name: "arrowshape.turn.up.right"
                                size: 14
                                color: Theme.dimText
                            }
                        }
                        background: Rectangle {
                            color: (entry.ListView.isCurrentItem && rooms.activeFocus) || entry.hovered ? Theme.selectedFill : "transparent"
                            radius: 10
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Messenger

// The room's header: back, the room glyph, the title and the subtitle line
// ("печатает…" over its start while someone types). In a direct room the
// title opens the peer's user card.
Item {
    id: header
    required property ChatRoomModel room
    signal back()
    signal openCard()
    implicitHeight: 76

    Row {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 18
        anchors.topMargin: 22
        anchors.bottomMargin: 10
        spacing: 10

        TextButton {
            id: backButton
            objectName: "chatBack"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.left"
            text: ""
            leftPadding: 8
            rightPadding: 8
            Accessible.name: qsTranslate("Dunmar", "Назад")
            onClicked: header.back()
        }
        FlatButton {
            id: titleButton
            objectName: "chatTitleButton"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - backButton.width - moreButton.width - 2 * parent.spacing
            enabled: header.room.peerAccount !== ""
            focusPolicy: enabled ? Qt.StrongFocus : Qt.NoFocus
            Accessible.role: Accessible.Button
            Accessible.name: header.room.title
            Accessible.description: enabled ? qsTranslate("Dunmar", "Открыть карточку") : ""
            onClicked: header.openCard()
            contentItem: Row {
                spacing: 12
                Rectangle {
                    width: 44; height: 44; radius: 22
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.controlSurface
                    border.width: titleButton.visualFocus ? 2 : 0
                    border.color: Theme.accent
                    Symbol { anchors.centerIn: parent; name: header.room.glyph; size: 15; color: Theme.secondaryText }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: titleButton.width - 44 - 12
                    spacing: 2
                    Text {
                        objectName: "chatTitle"
                        width: parent.width
                        text: header.room.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Theme.font(19, Font.Medium)
                        color: Theme.primaryText
                    }
                    Item {
                        visible: header.room.showsSubtitle
                        width: parent.width
                        height: subtitle.implicitHeight
                        Text {
                            id: subtitle
                            objectName: "chatSubtitle"
                            width: parent.width
                            text: header.room.subtitle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font: Theme.font(12)
                            color: Theme.secondaryText
                            Accessible.name: header.room.typing ? typingLabel.text : text
                        }
                        Rectangle {
                            visible: opacity > 0
                            opacity: header.room.typing ? 1 : 0
                            Behavior on opacity { MotionAnimation { motion: Theme.quickEase } }
                            width: typingLabel.implicitWidth + 40
                            height: typingLabel.implicitHeight
                            color: Theme.sheetBackground
                            Text {
                                id: typingLabel
                                objectName: "chatTyping"
                                text: qsTranslate("Dunmar", "печатает…")
                                font: Theme.font(12, Font.Medium)
                                color: Theme.accentText
                            }
                        }
                    }
                }
            }
        }
        TextButton {
            id: moreButton
            objectName: "chatMore"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "ellipsis.circle"
            text: ""
            leftPadding: 8
            rightPadding: 8
            focusPolicy: Qt.StrongFocus
            Accessible.name: qsTranslate("Dunmar", "Ещё")
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: moreMenu.popup(moreButton, 0, moreButton.height)
        }
    }

    // "Ещё": the room's commands; a section header above its rows.
    PopupMenu {
        id: moreMenu
        objectName: "chatMoreMenu"
        Instantiator {
            model: {
                const rows = []
                for (const entry of header.room.menuItems) {
                    if (entry.section !== "" && rows.length > 0)
                        rows.push({ key: "", title: "", icon: "", destructive: false, account: "", divider: true })
                    if (entry.section.trim() !== "")
                        rows.push({ key: "", title: entry.section, icon: "", destructive: false, account: "", divider: false })
                    rows.push(Object.assign({ divider: false }, entry))
                }
                return rows
            }
            delegate: PopupMenuItem {
                required property var modelData
                text: modelData.title
                symbol: modelData.icon
                destructive: modelData.destructive
                enabled: modelData.key !== ""
                height: modelData.divider ? 9 : implicitHeight
                Accessible.name: modelData.title
                onTriggered: header.room.runMenuItem(modelData.key, modelData.account)
            }
            onObjectAdded: (index, object) => moreMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => moreMenu.removeItem(object)
        }
    }
}

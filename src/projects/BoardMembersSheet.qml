import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Projects.Models

// The team of one board: the invitation while it is local; the link, the
// seats, the members and leaving or closing once it is shared.
FocusScope {
    id: sheet
    required property QtObject app
    property string projectId
    // The link's share sheet is up (its layer's own flag: a child's
    // visibility cannot open the layer it sits in).
    property bool sharing: false
    signal dismiss()

    Keys.onEscapePressed: sheet.dismiss()

    BoardMembersModel {
        id: team
        store: app.projects
        sync: app.boards
        projectId: sheet.projectId
        onLeft: sheet.dismiss()
    }
    Component.onCompleted: { team.opened(); primary.forceActiveFocus() }

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight + 48
        clip: true
        T.ScrollBar.vertical: ThinScrollBar { policy: T.ScrollBar.AsNeeded }

        Column {
            id: body
            x: 20; y: 24
            width: parent.width - 40
            spacing: 16

            Row {
                width: parent.width
                Column {
                    spacing: 4
                    width: parent.width - 40
                    Text {
                        text: qsTranslate("Dunmar", "Команда проекта")
                        font.family: Theme.fontFamily; font.pixelSize: 24; font.weight: Font.Medium
                        color: Theme.primaryText
                        Accessible.role: Accessible.Heading; Accessible.name: text
                    }
                    Text {
                        text: team.boardName; textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.secondaryText
                    }
                }
                FlatButton {
                    width: 40; height: 32
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTranslate("Dunmar", "Закрыть")
                    onClicked: sheet.dismiss()
                    Keys.onReturnPressed: sheet.dismiss()
                    contentItem: Symbol { name: "xmark"; size: 14; color: Theme.mutedText }
                }
            }

            // Local: what sharing means, and the share button.
            Column {
                visible: !team.shared
                width: parent.width
                spacing: 14
                Text {
                    width: parent.width; wrapMode: Text.Wrap; lineHeight: 1.2
                    text: qsTranslate("Dunmar", "Пригласите людей — до 20 человек. Все видят доску и правят её: двигают карточки, добавляют задачи, ставят сроки. Изменения приходят всем за пару секунд.")
                    font.family: Theme.fontFamily; font.pixelSize: 14; color: Theme.secondaryText
                }
                Row {
                    width: parent.width; spacing: 6
                    Symbol { name: "info.circle"; size: 12; color: Theme.mutedText }
                    Text {
                        objectName: "privacyNote"
                        width: parent.width - 20; wrapMode: Text.Wrap
                        text: qsTranslate("Dunmar", "Карточки, голосовые и файлы доски хранятся на сервере Дунмара и видны всем участникам; сквозного шифрования у общих досок нет.")
                        font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.mutedText
                        Accessible.role: Accessible.StaticText; Accessible.name: text
                    }
                }
            }

            PressButton {
                id: primary
                objectName: team.shared ? "inviteLink" : "shareBoard"
                visible: !team.shared || team.link !== ""
                enabled: team.shared ? team.inviteEnabled : !team.working
                width: parent.width; height: 52
                scale_: 0.94
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: team.shared ? qsTranslate("Dunmar", "Пригласить по ссылке") : team.shareLabel
                function run() {
                    if (!enabled) return
                    if (team.shared) { sheet.sharing = true } else team.share()
                }
                onClicked: run()
                Keys.onReturnPressed: run()
                Keys.onSpacePressed: run()
                background: Rectangle { radius: 16; color: Theme.accent; opacity: primary.enabled ? 1 : 0.5 }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        Spinner { visible: team.working && !team.shared; size: 16; anchors.verticalCenter: parent.verticalCenter }
                        Symbol { visible: team.shared; name: "person.badge.plus"; size: 15; color: Theme.onAccent; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: team.shared ? qsTranslate("Dunmar", "Пригласить по ссылке") : team.shareLabel
                            font.family: Theme.fontFamily; font.pixelSize: 16; font.weight: Font.DemiBold
                            color: Theme.onAccent
                        }
                    }
                }
            }

            // Shared: seats, members, leaving.
            Column {
                visible: team.shared
                width: parent.width
                spacing: 12
                SectionLabel {
                    objectName: "seats"
                    label: team.seats
                    Accessible.role: Accessible.StaticText; Accessible.name: team.seats
                }
                Rectangle {
                    width: parent.width
                    height: rows.implicitHeight
                    radius: 16
                    color: Theme.controlSurface
                    Column {
                        id: rows
                        x: 12; width: parent.width - 24
                        Repeater {
                            model: team.members
                            delegate: Item {
                                id: row
                                required property var modelData
                                width: rows.width; height: 50
                                Accessible.role: Accessible.ListItem
                                Accessible.name: modelData.name + (modelData.owner ? ", " + qsTranslate("Dunmar", "Владелец") : "")
                                Rectangle {
                                    id: badge
                                    width: 34; height: 34; radius: 17
                                    anchors.verticalCenter: parent.verticalCenter
                                    color: Theme.selectedFill
                                    Text {
                                        anchors.centerIn: parent; text: row.modelData.initial
                                        font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.DemiBold
                                        color: Theme.primaryText
                                    }
                                }
                                Column {
                                    anchors.left: badge.right; anchors.leftMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 1
                                    Text {
                                        text: row.modelData.name; textFormat: Text.PlainText
                                        font.family: Theme.fontFamily; font.pixelSize: 15; color: Theme.primaryText
                                    }
                                    Text {
                                        visible: row.modelData.owner
                                        text: qsTranslate("Dunmar", "Владелец")
                                        font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.warningText
                                    }
                                }
                                FlatButton {
                                    visible: row.modelData.removable
                                    anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                    focusPolicy: Qt.StrongFocus
                                    Accessible.role: Accessible.Button
                                    Accessible.name: qsTranslate("Dunmar", "Убрать") + " " + row.modelData.name
                                    onClicked: team.remove(row.modelData.id)
                                    Keys.onReturnPressed: team.remove(row.modelData.id)
                                    contentItem: Text {
                                        text: qsTranslate("Dunmar", "Убрать")
                                        font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.overdueText
                                    }
                                }
                            }
                        }
                    }
                }
                FlatButton {
                    objectName: "leaveBoard"
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: team.leaveLabel
                    onClicked: team.leave()
                    Keys.onReturnPressed: team.leave()
                    contentItem: Text {
                        text: team.leaveLabel
                        font.family: Theme.fontFamily; font.pixelSize: 14; color: Theme.overdueText
                    }
                }
                Text {
                    width: parent.width; wrapMode: Text.Wrap
                    text: team.footnote
                    font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.mutedText
                }
            }
        }
    }

    Item {
        anchors.fill: parent
        visible: sheet.sharing
        MouseArea { anchors.fill: parent; onClicked: sheet.sharing = false }
        Rectangle { anchors.fill: parent; color: "#000000"; opacity: 0.45 }
        ShareSheet {
            id: share
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 360)
            items: [team.link]
            subject: team.linkSubject
            onVisibleChanged: if (visible) forceActiveFocus()
            onFinished: (action, completed) => { sheet.sharing = false; primary.forceActiveFocus() }
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Tasks
import Dunmar.Team.Models

// The team screen: the team's name and seats, its members with the
// invitation and the removal, and the team board. Loads when shown.
FocusScope {
    id: sheet
    required property QtObject app
    signal dismiss()
    property bool sharing: false

    TeamLook { id: look }
    TeamSheetModel {
        id: team
        cloud: app.cloud
        members: app.members
    }
    Component.onCompleted: team.load()

    Rectangle { anchors.fill: parent; color: look.sheetBackground }

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight + 56
        clip: true

        Column {
            id: body
            x: 20; y: 26
            width: parent.width - 40
            spacing: 18

            // The header: the name, the seats and the rename control.
            Item {
                width: parent.width
                height: Math.max(titles.implicitHeight, renameButton.visible ? 34 : 0)
                Column {
                    id: titles
                    spacing: 3
                    width: parent.width - 44
                    Text {
                        objectName: "teamTitle"
                        width: parent.width
                        text: team.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily; font.pixelSize: 26; font.weight: Font.Medium
                        font.letterSpacing: -0.4
                        color: look.primaryText
                        Accessible.role: Accessible.Heading; Accessible.name: text
                    }
                    Text {
                        visible: team.inTeam
                        text: team.seatLine
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 13
                        color: look.secondaryText
                        Accessible.role: Accessible.StaticText; Accessible.name: text
                    }
                }
                TeamButton {
                    id: renameButton
                    objectName: "teamRename"
                    visible: team.canRename
                    anchors.right: parent.right
                    width: 34; height: 34
                    ringRadius: 17
                    scale_: 0.94
                    text: qsTranslate("Dunmar", "Название команды")
                    onClicked: { team.beginRename(); nameField.text = team.newName; nameField.forceActiveFocus() }
                    background: Rectangle { radius: 17; color: look.card }
                    contentItem: Item {
                        Symbol { anchors.centerIn: parent; name: "pencil"; size: 14; color: look.sheetAccent }
                    }
                }
            }

            EmptyCard {
                visible: !team.inTeam
                width: parent.width
                icon: "person.3"
                title: qsTranslate("Dunmar", "Вы не в команде")
                text: qsTranslate("Dunmar", "Чтобы войти в команду, откройте ссылку-приглашение, которую пришлёт её руководитель.")
            }

            // The members.
            Column {
                visible: team.inTeam
                width: parent.width
                spacing: 10
                SectionLabel { label: qsTranslate("Dunmar", "Участники"); color: look.caption }
                Rectangle {
                    width: parent.width
                    height: memberColumn.implicitHeight
                    radius: 16
                    color: look.card
                    Column {
                        id: memberColumn
                        x: 12
                        width: parent.width - 24
                        Repeater {
                            model: team.memberRows
                            delegate: Item {
                                id: member
                                required property var modelData
                                width: memberColumn.width
                                height: Math.max(32, nameColumn.implicitHeight) + 18
                                Accessible.role: Accessible.ListItem
                                Accessible.name: modelData.label
                                MemberInitials {
                                    id: avatar
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 32; height: 32
                                    color: look.avatarCircle
                                    letter: member.modelData.initial
                                    letterColor: look.primaryText
                                }
                                Column {
                                    id: nameColumn
                                    anchors { left: avatar.right; leftMargin: 11; right: countText.left; rightMargin: 11; verticalCenter: parent.verticalCenter }
                                    spacing: 1
                                    Text {
                                        width: parent.width
                                        text: member.modelData.label
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font: Theme.font(14.5)
                                        color: look.primaryText
                                    }
                                    Text {
                                        visible: member.modelData.owner
                                        text: qsTranslate("Dunmar", "руководитель")
                                        textFormat: Text.PlainText
                                        font: Theme.font(11.5)
                                        color: look.sheetAccent
                                    }
                                }
                                Text {
                                    id: countText
                                    anchors { right: removeButton.visible ? removeButton.left : parent.right; rightMargin: removeButton.visible ? 11 : 0; verticalCenter: parent.verticalCenter }
                                    visible: text !== ""
                                    text: member.modelData.countText
                                    textFormat: Text.PlainText
                                    font: Theme.font(11.5)
                                    color: look.secondaryText
                                }
                                TeamButton {
                                    id: removeButton
                                    visible: member.modelData.removable
                                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                    width: 28; height: 28
                                    ringRadius: 14
                                    text: qsTranslate("Dunmar", "Убрать из команды: %1").arg(member.modelData.name)
                                    onClicked: team.askRemove(member.modelData.id)
                                    contentItem: Item {
                                        Symbol { anchors.centerIn: parent; name: "xmark"; size: 11; bold: true; color: look.caption }
                                    }
                                }
                                Rectangle {
                                    visible: !member.modelData.last
                                    anchors.bottom: parent.bottom
                                    width: parent.width; height: 1
                                    color: look.divider; opacity: 0.06
                                }
                            }
                        }
                    }
                }
                TeamButton {
                    id: inviteButton
                    objectName: "teamInvite"
                    visible: team.inviteShown
                    width: parent.width
                    height: 46
                    ringRadius: 14
                    text: team.inviteLabel
                    onClicked: sheet.sharing = true
                    background: Rectangle { radius: 14; color: look.fillAccent }
                    contentItem: Item {
                        Row {
                            anchors.centerIn: parent
                            spacing: 4
                            Symbol { name: "person.badge.plus"; size: 14; color: look.textOnAccent; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                text: inviteButton.text
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.DemiBold
                                color: look.textOnAccent
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                }
                TextEdit {
                    visible: team.codeLine !== ""
                    text: team.codeLine
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    font.family: Theme.monoFamily; font.pixelSize: 12
                    color: look.caption
                    Accessible.role: Accessible.StaticText; Accessible.name: text
                }
            }

            // The team board.
            Column {
                visible: team.inTeam
                width: parent.width
                spacing: 10
                Item {
                    width: parent.width
                    height: Math.max(caption.implicitHeight, 13)
                    SectionLabel { id: caption; label: team.boardCaption; color: look.caption; anchors.verticalCenter: parent.verticalCenter }
                    Spinner {
                        visible: team.loading
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        size: 13; lineWidth: 1.6
                    }
                }
                BoardCounters {
                    visible: team.boardCounters.length > 0
                    width: parent.width
                    items: team.boardCounters
                    fill: look.card
                    radius: 14
                    vPad: 10
                    look: look
                }
                Rectangle {
                    visible: team.boardEmptyShown
                    width: parent.width
                    height: emptyText.implicitHeight + 28
                    radius: 16
                    color: look.card
                    Text {
                        id: emptyText
                        x: 14; y: 14
                        width: parent.width - 28
                        wrapMode: Text.Wrap
                        text: qsTranslate("Dunmar", "Поручений внутри команды пока нет. Поручите задачу участнику — она придёт ему в Дунмар, а здесь будет видно, как идёт.")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 13
                        color: look.secondaryText
                        Accessible.role: Accessible.StaticText; Accessible.name: text
                    }
                }
                Repeater {
                    model: team.boardGroups
                    delegate: Rectangle {
                        id: group
                        required property var modelData
                        width: body.width
                        height: groupColumn.implicitHeight + 24
                        radius: 16
                        color: look.card
                        Column {
                            id: groupColumn
                            x: 12; y: 12
                            width: parent.width - 24
                            Text {
                                bottomPadding: 6
                                text: group.modelData.name
                                textFormat: Text.PlainText
                                font: Theme.font(13.5, Font.Medium)
                                color: look.primaryText
                                Accessible.role: Accessible.Heading; Accessible.name: text
                            }
                            Repeater {
                                model: group.modelData.rows
                                delegate: Item {
                                    id: task
                                    required property var modelData
                                    width: groupColumn.width
                                    height: Math.max(taskTitle.implicitHeight, 18) + 12
                                    Accessible.role: Accessible.ListItem
                                    Accessible.name: modelData.title
                                    Item {
                                        id: mark
                                        width: 18; height: parent.height
                                        Symbol { anchors.centerIn: parent; name: task.modelData.icon; size: 12; color: look.tone(task.modelData.tone) }
                                    }
                                    Text {
                                        id: taskTitle
                                        anchors { left: mark.right; leftMargin: 8; right: due.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                                        text: task.modelData.title
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        font.family: Theme.fontFamily; font.pixelSize: 14
                                        font.strikeout: task.modelData.done
                                        color: task.modelData.done ? look.caption : look.primaryText
                                    }
                                    Text {
                                        id: due
                                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                        text: task.modelData.dueText
                                        textFormat: Text.PlainText
                                        font: Theme.font(11.5)
                                        color: look.caption
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // A question over the screen: the rename field or the removal.
    component Question: Item {
        id: question
        property string title
        property string message
        property string action
        property bool destructive: false
        property bool shown: false
        property color accent: Theme.accent
        default property alias extra: extraHolder.data
        signal accepted()
        signal cancelled()
        anchors.fill: parent
        visible: shown
        z: 20
        Rectangle {
            anchors.fill: parent
            color: "#99000000"
            MouseArea { anchors.fill: parent; onClicked: question.cancelled() }
        }
        Rectangle {
            anchors.centerIn: parent
            width: Math.min(380, parent.width - 40)
            height: box.implicitHeight + 36
            radius: 16
            color: Theme.sheetBackground
            border.width: 1
            border.color: Theme.border
            Accessible.role: Accessible.Dialog
            Accessible.name: question.title
            Column {
                id: box
                x: 18; y: 18
                width: parent.width - 36
                spacing: 12
                Text {
                    width: parent.width
                    text: question.title
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily; font.pixelSize: 16; font.weight: Font.DemiBold
                    color: Theme.primaryText
                    Accessible.role: Accessible.StaticText; Accessible.name: text
                }
                Text {
                    visible: text !== ""
                    width: parent.width
                    text: question.message
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily; font.pixelSize: 13
                    color: Theme.secondaryText
                    Accessible.role: Accessible.StaticText; Accessible.name: text
                }
                Item { id: extraHolder; width: parent.width; height: childrenRect.height; visible: children.length > 0 }
                Row {
                    anchors.right: parent.right
                    spacing: 16
                    TeamButton {
                        id: cancelButton
                        text: qsTranslate("Dunmar", "Отмена")
                        onClicked: question.cancelled()
                        contentItem: Text {
                            text: cancelButton.text
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily; font.pixelSize: 15
                            color: Theme.secondaryText
                        }
                    }
                    TeamButton {
                        id: acceptButton
                        text: question.action
                        onClicked: question.accepted()
                        contentItem: Text {
                            text: acceptButton.text
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily; font.pixelSize: 15; font.weight: Font.DemiBold
                            color: question.destructive ? Theme.warningText : question.accent
                        }
                    }
                }
            }
        }
    }

    Question {
        id: renameQuestion
        objectName: "teamRenameDialog"
        shown: team.renaming
        accent: look.sheetAccent
        title: qsTranslate("Dunmar", "Название команды")
        action: qsTranslate("Dunmar", "Сохранить")
        onAccepted: { team.newName = nameField.text; team.saveRename(); renameButton.forceActiveFocus() }
        onCancelled: { team.cancelRename(); renameButton.forceActiveFocus() }
        Rectangle {
            width: parent.width
            height: 40
            radius: 10
            color: look.fieldFill
            border.width: 1
            border.color: nameField.activeFocus ? look.fieldBorderFocused : look.fieldBorder
            Text {
                visible: nameField.text === ""
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                text: qsTranslate("Dunmar", "Название")
                font.family: Theme.fontFamily; font.pixelSize: 15
                color: look.tertiaryText
            }
            TextInput {
                id: nameField
                objectName: "teamNameField"
                anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                selectByMouse: true
                font.family: Theme.fontFamily; font.pixelSize: 15
                color: look.primaryText
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: qsTranslate("Dunmar", "Название")
                onAccepted: renameQuestion.accepted()
                Keys.onEscapePressed: renameQuestion.cancelled()
            }
        }
    }

    Question {
        id: removeQuestion
        objectName: "teamRemoveDialog"
        shown: team.removing
        destructive: true
        title: qsTranslate("Dunmar", "Убрать из команды?")
        message: qsTranslate("Dunmar", "Место освободится — по ссылке можно позвать другого человека.")
        action: team.removeAction
        onShownChanged: if (shown) forceActiveFocus()
        Keys.onEscapePressed: team.closeRemove()
        onAccepted: team.confirmRemove()
        onCancelled: team.closeRemove()
    }

    // The invitation's share sheet.
    Item {
        anchors.fill: parent
        visible: sheet.sharing
        z: 20
        MouseArea { anchors.fill: parent; onClicked: sheet.sharing = false }
        Rectangle { anchors.fill: parent; color: "#000000"; opacity: 0.45 }
        ShareSheet {
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 360)
            items: sheet.sharing ? [team.inviteMessage, team.inviteLink] : []
            onVisibleChanged: if (visible) forceActiveFocus()
            onFinished: (action, completed) => { sheet.sharing = false; inviteButton.forceActiveFocus() }
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Tasks

// One assignment in a card: the check, the title with its details, and the
// send button while it is open. The row map comes from TeamTabModel; the
// colours from the list's TeamLook (one for all rows).
Item {
    id: rowView
    // A reused delegate may hold another kind of row for a moment: every
    // text falls back to empty.
    property var row: ({})
    required property TeamLook look
    // Off: a change of the tick shows at once (a reused row taking another assignment).
    property bool animated: true
    signal toggle()
    signal send()
    signal tapped()
    implicitHeight: Math.max(34, textColumn.implicitHeight) + 22

    CheckCircle {
        id: check
        objectName: "delegationCheck"
        anchors.verticalCenter: parent.verticalCenter
        done: rowView.row.done === true
        size: 22
        animated: rowView.animated
        ring: rowView.row.overdue ? rowView.look.overdueMark : rowView.look.quietMark
        fill: rowView.look.accent
        scale: checkArea.pressed ? 0.85 : 1
        Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutBack } }
        Accessible.role: Accessible.CheckBox
        Accessible.name: rowView.row.checkLabel ?? ""
        Accessible.onPressAction: rowView.toggle()
        MouseArea { id: checkArea; anchors.fill: parent; anchors.margins: -6; onClicked: rowView.toggle() }
    }

    // A tap on the text gives the row the keyboard.
    MouseArea { anchors.fill: textColumn; onClicked: rowView.tapped() }

    Column {
        id: textColumn
        anchors.left: check.right
        anchors.leftMargin: 11
        anchors.right: sendButton.visible ? sendButton.left : parent.right
        anchors.rightMargin: sendButton.visible ? 11 : 0
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        opacity: rowView.row.done ? 0.45 : 1

        Text {
            width: parent.width
            text: rowView.row.title ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.strikeout: rowView.row.done === true
            color: rowView.row.done ? rowView.look.secondaryText : rowView.look.primaryText
        }
        FlowRow {
            width: parent.width
            spacing: 9
            lineSpacing: 3
            Text {
                visible: rowView.row.showPerson === true
                text: rowView.row.person ?? ""
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: rowView.look.tertiaryText
            }
            Row {
                spacing: 4
                readonly property color tint: rowView.row.overdue ? rowView.look.overdueText : rowView.look.tertiaryText
                Symbol { name: "calendar"; size: 11.5; color: parent.tint; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    objectName: "delegationDue"
                    text: rowView.row.dueText ?? ""
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: parent.tint
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Row {
                visible: rowView.row.statusText !== ""
                spacing: 4
                readonly property color tint: rowView.row.statusTone === "attention" ? rowView.look.attention
                                            : rowView.row.statusTone === "accent" ? rowView.look.paleAccent : rowView.look.tertiaryText
                Symbol { name: rowView.row.statusSymbol ?? ""; size: 11.5; color: parent.tint; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: rowView.row.statusText ?? ""
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: parent.tint
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Row {
                visible: rowView.row.reminder === true
                spacing: 4
                Symbol { name: "bell"; size: 11.5; color: rowView.look.tertiaryText; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: qsTranslate("Dunmar", "проверить в срок")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: rowView.look.tertiaryText
                }
            }
        }
    }

    // The send button, drawn plainly: rows are many, and the row's keyboard
    // (Return) sends too. A click also gives the row the keyboard.
    Item {
        id: sendButton
        objectName: "delegationSend"
        visible: rowView.row.done !== true
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 34; height: 34
        Accessible.role: Accessible.Button
        Accessible.name: rowView.row.sendLabel ?? ""
        Accessible.onPressAction: rowView.send()
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: rowView.row.sent ? "transparent" : rowView.look.accentTint
            scale: sendArea.pressed ? 0.94 : 1
            Symbol {
                anchors.centerIn: parent
                name: rowView.row.sent ? "paperplane" : "paperplane.fill"
                size: 14
                color: rowView.row.sent ? rowView.look.quietMark : rowView.look.lightAccent
            }
        }
        MouseArea {
            id: sendArea
            anchors.fill: parent
            onClicked: { rowView.tapped(); rowView.send() }
        }
    }

    Rectangle {
        visible: rowView.row.last !== true
        x: -12
        width: rowView.width + 24
        height: 1
        anchors.bottom: parent.bottom
        color: rowView.look.divider
        opacity: 0.06
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Tasks

// One task in a section: check, title, labels, and the details when opened.
Item {
    id: rowView
    property var row: ({ links: [] })
    property bool open: false
    signal toggle()
    signal reply(int status)
    signal linkClicked(string url)

    implicitHeight: column.implicitHeight
    width: parent ? parent.width : implicitWidth

    Rectangle {
        // The highlight of a task just added.
        x: -12
        width: rowView.width + 24
        height: rowView.height
        color: Theme.accent
        opacity: rowView.row.fresh ? 0.14 : 0
        Behavior on opacity { NumberAnimation { duration: 600; easing.type: Easing.OutCubic } }
    }

    Column {
        id: column
        width: rowView.width

        Item {
            width: parent.width
            height: Math.max(22, textColumn.implicitHeight) + 22

            CheckCircle {
                id: check
                objectName: "taskCheck"
                anchors.verticalCenter: parent.verticalCenter
                done: rowView.row.done === true
                ring: rowView.row.ringStrong ? Theme.accentText : Theme.border
                fill: Theme.accentText
                scale: checkArea.pressed ? 0.85 : 1
                Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutBack } }
                Accessible.role: Accessible.CheckBox
                Accessible.name: rowView.row.checkLabel
                MouseArea { id: checkArea; anchors.fill: parent; onClicked: rowView.toggle() }
            }

            Column {
                id: textColumn
                anchors.left: check.right
                anchors.leftMargin: 11
                anchors.right: trailing.left
                anchors.rightMargin: 11
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                opacity: rowView.row.done ? 0.45 : 1

                Text {
                    width: parent.width
                    text: rowView.row.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pointSize: 14.5
                    font.strikeout: rowView.row.done
                    color: rowView.row.done ? Theme.dimText : Theme.primaryText
                }
                FlowRow {
                    width: parent.width
                    spacing: 9
                    lineSpacing: 3
                    Row {
                        spacing: 4
                        Symbol { name: rowView.row.sourceSymbol; size: 14; color: Theme.mutedText }
                        Text { text: rowView.row.sourceLabel; textFormat: Text.PlainText; font: Theme.font(11.5); color: Theme.mutedText }
                    }
                    Text {
                        visible: rowView.row.hasNote && !rowView.open
                        text: rowView.row.note
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        font: Theme.font(11.5)
                        color: Theme.mutedText
                    }
                    Row {
                        visible: rowView.row.suggested
                        spacing: 4
                        Symbol { name: "sparkle"; size: 14; color: Theme.accent }
                        Text { text: rowView.row.suggestedText; textFormat: Text.PlainText; font: Theme.font(11.5); color: Theme.accent }
                    }
                    Row {
                        visible: rowView.row.repeatLabel !== ""
                        spacing: 4
                        Symbol { name: "repeat"; size: 14; color: Theme.mutedText }
                        Text { text: rowView.row.repeatLabel; textFormat: Text.PlainText; font: Theme.font(11.5); color: Theme.mutedText }
                    }
                }
            }
            // Beside the column, not in it: a child sized by the column would
            // grow it without end.
            MouseArea {
                anchors.fill: textColumn
                onClicked: { rowView.open = !rowView.open; rowView.forceActiveFocus(Qt.MouseFocusReason) }
            }

            Item {
                id: trailing
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: childrenRect.width
                height: childrenRect.height
                StatusMenu {
                    visible: rowView.row.showStatusMenu
                    row: rowView.row
                    onChosen: (status) => rowView.reply(status)
                }
                Text {
                    visible: !rowView.row.showStatusMenu
                    text: ["", "!!!", "!!", "!"][rowView.row.priority]
                    textFormat: Text.PlainText
                    font: Theme.font(12, Font.DemiBold)
                    color: rowView.row.priority === 1 ? Theme.warningText : Theme.mutedText
                }
            }
        }

        Column {
            visible: rowView.open
            x: 33
            width: rowView.width - 33
            spacing: 8
            bottomPadding: 12

            Text {
                visible: rowView.row.hasNote
                width: parent.width
                text: rowView.row.note
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.15
                font: Theme.font(13.5)
                color: Theme.secondaryText
            }
            Row {
                spacing: 12
                Row {
                    spacing: 4
                    Symbol { name: "calendar"; size: 14; color: Theme.dimText }
                    Text { text: rowView.row.dateLabel; textFormat: Text.PlainText; font: Theme.font(12); color: Theme.dimText }
                }
                Row {
                    visible: rowView.row.reminderText !== ""
                    spacing: 4
                    Symbol { name: "bell.fill"; size: 14; color: Theme.dimText }
                    Text { text: rowView.row.reminderText; textFormat: Text.PlainText; font: Theme.font(12); color: Theme.dimText }
                }
            }
            FlowRow {
                visible: rowView.row.links.length > 0
                width: parent.width
                spacing: 8
                lineSpacing: 8
                Repeater {
                    model: rowView.row.links
                    delegate: Rectangle {
                        required property var modelData
                        implicitWidth: chip.implicitWidth + 20
                        implicitHeight: chip.implicitHeight + 12
                        radius: height / 2
                        color: Theme.controlSurface
                        Row {
                            id: chip
                            anchors.centerIn: parent
                            spacing: 4
                            Symbol { name: "link"; size: 14; color: Theme.accentText }
                            Text { text: modelData.text; textFormat: Text.PlainText; font: Theme.font(12.5); color: Theme.accentText; maximumLineCount: 1 }
                        }
                        MouseArea { anchors.fill: parent; onClicked: rowView.linkClicked(modelData.url) }
                    }
                }
            }
            Text {
                visible: !rowView.row.hasNote
                text: rowView.row.noDetails
                textFormat: Text.PlainText
                font: Theme.font(12)
                color: Theme.mutedText
            }
        }

        Rectangle {
            visible: !rowView.row.last
            width: parent.width
            height: 1
            color: Theme.line
            opacity: 0.06
        }
    }
}

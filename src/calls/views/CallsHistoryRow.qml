import QtQuick
import Dunmar.Kit
import Dunmar.People

// One call of the history on its day's card: avatar, name with the status
// badge, start time; the direction, video mark, outcome, duration and the
// analysis chip. The whole row is one button that opens the row's menu.
CallsButton {
    id: rowItem
    objectName: "callsRow"
    required property var entry // the row's map from the page's model
    property bool first: false // the first of its day: the card's top corners
    required property CallsPalette colors
    signal picked(string id)
    ringRadius: 12
    Accessible.name: entry.name + ", " + entry.outcomeText + (entry.durationText !== "" ? ", " + entry.durationText : "")
                     + ", " + entry.time
    Accessible.description: entry.hint
    onClicked: rowItem.picked(entry.id)

    background: Item {
        clip: true
        Rectangle {
            width: parent.width
            y: rowItem.first ? 0 : -20
            height: parent.height + (rowItem.first ? 0 : 20) + (rowItem.entry.isLast ? 0 : 20)
            radius: 16
            color: rowItem.colors.card
        }
    }
    contentItem: Item {
        implicitHeight: 66
        Item {
            id: avatar
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 44; height: 44
            // Only the avatar the row shows is made.
            Loader {
                anchors.fill: parent
                sourceComponent: rowItem.entry.groupAvatar ? groupAvatar : userAvatar
            }
            Component {
                id: groupAvatar
                Rectangle {
                    radius: 22
                    color: rowItem.colors.chipFill
                    Symbol { anchors.centerIn: parent; name: "person.2.fill"; size: 14; color: rowItem.colors.chipText }
                }
            }
            Component {
                id: userAvatar
                UserAvatar {
                    account: rowItem.entry.avatarAccount
                    name: rowItem.entry.name
                    size: 44
                    showsPresence: true
                }
            }
        }
        Column {
            anchors.left: avatar.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Item {
                width: parent.width
                height: nameText.implicitHeight
                Row {
                    id: titleLine
                    spacing: 4
                    readonly property real room: parent.width - time.implicitWidth - 8
                    Text {
                        id: nameText
                        objectName: "callsRowName"
                        width: Math.min(implicitWidth, titleLine.room - (badge.visible ? badge.implicitWidth + 4 : 0))
                        text: rowItem.entry.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Theme.font(15, rowItem.entry.nameMedium ? Font.Medium : Font.Normal)
                        color: rowItem.colors.of(rowItem.entry.nameColor)
                    }
                    StatusBadge {
                        id: badge
                        anchors.verticalCenter: nameText.verticalCenter
                        visible: rowItem.entry.badgeAccount !== ""
                        account: rowItem.entry.badgeAccount
                        size: 21
                    }
                }
                Text {
                    id: time
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: rowItem.entry.time
                    textFormat: Text.PlainText
                    font: Theme.font(11.5)
                    color: rowItem.colors.faint
                }
            }
            Item {
                width: parent.width
                height: Math.max(detail.implicitHeight, chip.item ? chip.item.height : 0)
                Row {
                    id: detail
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: rowItem.entry.arrowSymbol
                        size: 10
                        bold: true
                        color: rowItem.colors.of(rowItem.entry.arrowColor)
                    }
                    Symbol {
                        visible: rowItem.entry.video
                        anchors.verticalCenter: parent.verticalCenter
                        name: "video.fill"
                        size: 10
                        color: rowItem.colors.muted
                    }
                    Text {
                        objectName: "callsRowOutcome"
                        anchors.verticalCenter: parent.verticalCenter
                        text: rowItem.entry.outcomeText
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        font: Theme.font(12.5)
                        color: rowItem.colors.faded(rowItem.colors.of(rowItem.entry.outcomeColor), rowItem.entry.outcomeOpacity)
                    }
                    Text {
                        visible: rowItem.entry.durationText !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        text: "·"
                        textFormat: Text.PlainText
                        font: Theme.font(12.5)
                        color: rowItem.colors.dim
                    }
                    Text {
                        objectName: "callsRowDuration"
                        visible: rowItem.entry.durationText !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        text: rowItem.entry.durationText
                        textFormat: Text.PlainText
                        font.family: Theme.monoFamily
                        font.pointSize: 11.5
                        color: rowItem.colors.mono
                    }
                }
                // Made only on the rows of a recorded call.
                Loader {
                    id: chip
                    active: rowItem.entry.hasChip
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: Rectangle {
                        objectName: "callsRowChip"
                        width: chipRow.implicitWidth + 14
                        height: chipRow.implicitHeight + 6
                        radius: height / 2
                        color: rowItem.colors.of(rowItem.entry.chipFill)
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 4
                            Symbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: rowItem.entry.chipSymbol
                                size: 10
                                color: rowItem.colors.of(rowItem.entry.chipColor)
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: rowItem.entry.chipTitle
                                textFormat: Text.PlainText
                                font: Theme.font(11, Font.Medium)
                                color: rowItem.colors.of(rowItem.entry.chipColor)
                            }
                        }
                    }
                }
            }
        }
        Rectangle {
            visible: !rowItem.entry.isLast
            x: 56 + 12
            anchors.bottom: parent.bottom
            width: parent.width - x - 12
            height: 1
            color: rowItem.colors.faded(rowItem.colors.hairline, 0.06)
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Plans.Models

// The coming calendar meetings on the plans tab: "Встречи" with
// "Назначить", then the invitation to connect the calendar, the empty line
// or the first four timed meetings of the week.
Column {
    id: block
    required property QtObject app
    spacing: 8

    UpcomingMeetingsModel {
        id: upcoming
        nav: app.nav
        calendar: app.calendar
    }
    Component.onCompleted: upcoming.shown()
    onVisibleChanged: if (visible) upcoming.shown()

    readonly property color cardFill: Theme.plain ? Qt.rgba(20 / 255, 27 / 255, 42 / 255, 1) : Qt.rgba(27 / 255, 29 / 255, 41 / 255, 1)

    Item {
        width: parent.width
        height: Math.max(heading.implicitHeight, scheduleButton.implicitHeight)
        SectionLabel {
            id: heading
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            label: qsTranslate("Dunmar", "Встречи")
            Accessible.role: Accessible.Heading
            Accessible.name: qsTranslate("Dunmar", "Встречи")
        }
        FlatButton {
            id: scheduleButton
            objectName: "upcomingSchedule"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            topPadding: 4; bottomPadding: 4; leftPadding: 6; rightPadding: 6
            background: Rectangle { radius: 8; color: "transparent"; border.width: scheduleButton.activeFocus ? 2 : 0; border.color: Theme.accent }
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTranslate("Dunmar", "Назначить")
            onClicked: upcoming.schedule()
            Keys.onReturnPressed: upcoming.schedule()
            Keys.onSpacePressed: upcoming.schedule()
            contentItem: Row {
                spacing: 4
                Symbol { anchors.verticalCenter: parent.verticalCenter; name: "plus"; size: 13; color: Theme.accentText }
                Text {
                    text: qsTranslate("Dunmar", "Назначить")
                    textFormat: Text.PlainText
                    font: Theme.font(13, Font.Medium)
                    color: Theme.accentText
                }
            }
        }
    }

    PressButton {
        id: connectButton
        objectName: "upcomingConnect"
        visible: upcoming.state === "connect"
        width: parent.width
        scale_: 0.97
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTranslate("Dunmar", "Подключить Календарь")
        Accessible.description: qsTranslate("Dunmar", "Встречи на сегодня, запись прямо из встречи")
        onClicked: upcoming.connectCalendar()
        Keys.onReturnPressed: upcoming.connectCalendar()
        Keys.onSpacePressed: upcoming.connectCalendar()
        contentItem: Rectangle {
            implicitHeight: connectRow.implicitHeight + 24
            radius: 16
            color: block.cardFill
            border.width: connectButton.activeFocus ? 2 : 0
            border.color: Theme.accent
            Row {
                id: connectRow
                x: 12; y: 12
                spacing: 12
                Rectangle {
                    width: 36; height: 36; radius: 10
                    color: Theme.deepSurface
                    border.width: 1
                    border.color: Theme.line
                    Symbol { anchors.centerIn: parent; name: "calendar"; size: 16; color: Theme.accentText }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        text: qsTranslate("Dunmar", "Подключить Календарь")
                        textFormat: Text.PlainText
                        font: Theme.font(14.5, Font.Medium)
                        color: Theme.primaryText
                    }
                    Text {
                        text: qsTranslate("Dunmar", "Встречи на сегодня, запись прямо из встречи")
                        textFormat: Text.PlainText
                        font: Theme.font(12)
                        color: Theme.secondaryText
                    }
                }
            }
        }
    }

    Rectangle {
        visible: upcoming.state === "empty"
        width: parent.width
        height: emptyText.implicitHeight + 24
        radius: 16
        color: block.cardFill
        Text {
            id: emptyText
            x: 12; y: 12
            width: parent.width - 24
            text: qsTranslate("Dunmar", "На неделе встреч нет")
            textFormat: Text.PlainText
            font: Theme.font(13.5)
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Rectangle {
        visible: upcoming.state === "list"
        width: parent.width
        height: meetingRows.implicitHeight
        radius: 16
        color: block.cardFill
        Column {
            id: meetingRows
            x: 12
            width: parent.width - 24
            Repeater {
                model: upcoming.rows
                delegate: Item {
                    id: meetingRow
                    required property var row
                    required property string key
                    objectName: "upcomingRow"
                    width: meetingRows.width
                    height: rowContent.implicitHeight + 22
                    Accessible.role: Accessible.ListItem
                    Accessible.name: row.accessibleName
                    Row {
                        id: rowContent
                        y: 11
                        width: parent.width
                        spacing: 12
                        Column {
                            width: upcoming.timeWidth
                            spacing: 2
                            Text {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: meetingRow.row.time
                                textFormat: Text.PlainText
                                font.family: Theme.monoFamily; font.pixelSize: 13; font.weight: Font.Medium
                                fontSizeMode: Text.HorizontalFit; minimumPixelSize: 10
                                color: meetingRow.row.live ? Theme.accentText : Theme.primaryText
                            }
                            Text {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: meetingRow.row.day
                                textFormat: Text.PlainText
                                font: Theme.font(10.5)
                                fontSizeMode: Text.HorizontalFit; minimumPixelSize: 8
                                color: Theme.mutedText
                            }
                        }
                        Rectangle {
                            width: 3
                            height: rowContent.height
                            radius: 1.5
                            color: meetingRow.row.color
                        }
                        Column {
                            width: parent.width - upcoming.timeWidth - 3 - 24
                            spacing: 3
                            Text {
                                width: parent.width
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                text: meetingRow.row.title
                                textFormat: Text.PlainText
                                font: Theme.font(14.5, Font.Medium)
                                color: Theme.primaryText
                            }
                            Text {
                                visible: meetingRow.row.detail !== ""
                                width: parent.width
                                elide: Text.ElideRight
                                text: meetingRow.row.detail
                                textFormat: Text.PlainText
                                font: Theme.font(12)
                                color: Theme.secondaryText
                            }
                        }
                    }
                    Rectangle {
                        visible: !meetingRow.row.last
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: Theme.line
                    }
                }
            }
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Tasks

// The working week: preset, work days, start and end of the day.
Column {
    id: editor
    property alias model: schedule
    spacing: 16

    WorkScheduleEditorModel { id: schedule }
    readonly property var colors: schedule.colors

    // A chip of the editor: a preset or a day. Tab, Space and Return work as
    // the mouse does.
    component ScheduleChip: FlatButton {
        id: chip
        property string label: text // what a reader says
        property bool on: false
        required property var colors
        height: 44
        // Marked, not toggled: a click only asks.
        checked: on
        focusPolicy: Qt.StrongFocus
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: chip.clicked()
        Keys.onReturnPressed: chip.clicked()
        Keys.onEnterPressed: chip.clicked()
        background: Rectangle {
            radius: 12
            color: chip.on ? chip.colors.chipFillOn : "transparent"
            border.width: 1
            border.color: chip.on ? chip.colors.accent : chip.colors.chipBorderOff
            Rectangle {
                anchors.fill: parent
                anchors.margins: -2
                radius: 14
                color: "transparent"
                border.width: 1.5
                border.color: Theme.brandEnd
                visible: chip.visualFocus
            }
        }
        contentItem: Text {
            text: chip.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            font: Theme.font(13.5, chip.on ? Font.DemiBold : Font.Normal)
            color: chip.on ? chip.colors.chipTextOn : chip.colors.chipTextOff
        }
    }

    Flow {
        width: parent.width
        spacing: 8
        Repeater {
            model: schedule.presets
            delegate: ScheduleChip {
                required property var modelData
                objectName: "schedulePreset"
                colors: editor.colors
                width: (editor.width - 24) / 4 >= implicitContentWidth + 24 ? (editor.width - 24) / 4 : (editor.width - 8) / 2
                text: modelData.title
                on: modelData.selected
                onClicked: schedule.selectPreset(modelData.preset)
            }
        }
    }

    Column {
        width: parent.width
        spacing: 8
        Text {
            text: qsTranslate("Dunmar", "Рабочие дни").toUpperCase()
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pointSize: 11
            font.letterSpacing: 1.1
            color: editor.colors.caption
        }
        Row {
            spacing: 5
            Repeater {
                model: schedule.days
                delegate: ScheduleChip {
                    required property var modelData
                    objectName: "scheduleDay"
                    colors: editor.colors
                    width: (editor.width - 30) / 7
                    text: modelData.label
                    label: modelData.accessible
                    on: modelData.on
                    onClicked: schedule.toggleDay(modelData.day)
                }
            }
        }
    }

    Column {
        width: parent.width
        spacing: 8
        Text {
            text: qsTranslate("Dunmar", "Часы").toUpperCase()
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pointSize: 11
            font.letterSpacing: 1.1
            color: editor.colors.caption
        }
        Rectangle {
            width: parent.width
            height: hours.implicitHeight
            radius: 14
            color: editor.colors.cardFill
            border.color: editor.colors.cardBorder
            Column {
                id: hours
                width: parent.width
                Repeater {
                    model: schedule.times
                    delegate: Item {
                        required property var modelData
                        required property int index
                        width: hours.width
                        height: 52
                        Rectangle {
                            visible: index === 1
                            x: 44; width: parent.width - 44; height: 1
                            color: editor.colors.divider
                            opacity: 0.06
                        }
                        Row {
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10
                            Symbol { width: 22; name: modelData.icon; size: 19; color: editor.colors.icon }
                            Text { text: modelData.title; textFormat: Text.PlainText; font: Theme.font(14); color: editor.colors.body }
                        }
                        Row {
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            readonly property int value: modelData.start ? schedule.start : schedule.end
                            NumberField {
                                Accessible.name: modelData.hoursName
                                from: 0; to: 23
                                value: Math.floor(parent.value / 60)
                                onValueModified: modelData.start ? schedule.setStart(value * 60 + parent.value % 60)
                                                                 : schedule.setEnd(value * 60 + parent.value % 60)
                            }
                            NumberField {
                                Accessible.name: modelData.minutesName
                                from: 0; to: 59
                                value: parent.value % 60
                                onValueModified: modelData.start ? schedule.setStart(Math.floor(parent.value / 60) * 60 + value)
                                                                 : schedule.setEnd(Math.floor(parent.value / 60) * 60 + value)
                            }
                        }
                    }
                }
            }
        }
    }

    Row {
        spacing: 8
        Symbol { name: "calendar.badge.clock"; size: 17; color: editor.colors.icon }
        Text { text: schedule.summary; textFormat: Text.PlainText; font: Theme.font(13, Font.Medium); color: editor.colors.body }
    }
}

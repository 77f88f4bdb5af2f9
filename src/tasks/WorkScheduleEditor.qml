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

    Flow {
        width: parent.width
        spacing: 8
        Repeater {
            model: schedule.presets
            delegate: Rectangle {
                required property var modelData
                width: (editor.width - 24) / 4 >= chipText.implicitWidth + 24 ? (editor.width - 24) / 4 : (editor.width - 8) / 2
                height: 44
                radius: 12
                color: modelData.selected ? editor.colors.chipFillOn : "transparent"
                border.width: 1
                border.color: modelData.selected ? editor.colors.accent : editor.colors.chipBorderOff
                Accessible.role: Accessible.Button
                Accessible.checked: modelData.selected
                Text {
                    id: chipText
                    anchors.centerIn: parent
                    text: modelData.title
                    textFormat: Text.PlainText
                    font: Theme.font(13.5, modelData.selected ? Font.DemiBold : Font.Normal)
                    color: modelData.selected ? editor.colors.chipTextOn : editor.colors.chipTextOff
                }
                MouseArea { anchors.fill: parent; onClicked: schedule.selectPreset(modelData.preset) }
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
                delegate: Rectangle {
                    required property var modelData
                    width: (editor.width - 30) / 7
                    height: 44
                    radius: 12
                    color: modelData.on ? editor.colors.chipFillOn : "transparent"
                    border.width: 1
                    border.color: modelData.on ? editor.colors.accent : editor.colors.chipBorderOff
                    Accessible.name: modelData.accessible
                    Accessible.checked: modelData.on
                    Text {
                        anchors.centerIn: parent
                        text: modelData.label
                        textFormat: Text.PlainText
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 10
                        font: Theme.font(13.5, modelData.on ? Font.DemiBold : Font.Normal)
                        color: modelData.on ? editor.colors.chipTextOn : editor.colors.chipTextOff
                    }
                    MouseArea { anchors.fill: parent; onClicked: schedule.toggleDay(modelData.day) }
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
                    model: [
                        { icon: "sunrise", title: qsTranslate("Dunmar", "Начало работы"), start: true },
                        { icon: "sunset", title: qsTranslate("Dunmar", "Конец работы"), start: false }
                    ]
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
                                from: 0; to: 23
                                value: Math.floor(parent.value / 60)
                                onValueModified: modelData.start ? schedule.setStart(value * 60 + parent.value % 60)
                                                                 : schedule.setEnd(value * 60 + parent.value % 60)
                            }
                            NumberField {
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

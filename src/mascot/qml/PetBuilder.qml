import QtQuick
import QtQuick.Layouts
import Dunmar.Kit
import Dunmar.Mascot

// The page on which the user composes the custom pet.
Item {
    id: page
    readonly property alias model: builder
    signal dismiss()

    PetBuilderModel {
        id: builder
        onDismissRequested: page.dismiss()
    }
    Component.onCompleted: builder.loadSaved()

    component Caption: SectionLabel {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        color: Theme.dimText
    }

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.preferredHeight: 160
            Mascot {
                objectName: "builderPreview"
                anchors.centerIn: parent
                mood: builder.mood
                size: 180
                config: builder.configJson
            }
        }
        Row {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            spacing: 6
            Repeater {
                model: builder.previewMoods
                Chip {
                    label: modelData.title
                    on: builder.mood === modelData.mood
                    size: 12; hPad: 9; vPad: 6; radius: 13
                    onPicked: builder.mood = modelData.mood
                }
            }
        }
        Flickable {
            id: editor
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: sections.implicitHeight + 36
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: sections
                x: 20; y: 18
                width: editor.width - 40
                spacing: 20

                ColumnLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Caption { label: qsTranslate("Dunmar", "Форма") }
                    Flow {
                        Layout.fillWidth: true
                        Layout.preferredWidth: sections.width
                        spacing: 8
                        Repeater {
                            model: builder.forms
                            Chip {
                                objectName: "form-" + modelData.value
                                label: modelData.title
                                on: builder.form === modelData.value
                                radius: 15
                                onPicked: builder.form = modelData.value
                            }
                        }
                    }
                }

                ColumnLayout {
                    spacing: 10
                    Layout.fillWidth: true
                    Caption { label: qsTranslate("Dunmar", "Свечение") }
                    Row {
                        spacing: 10
                        Repeater {
                            model: builder.swatches
                            FlatButton {
                                objectName: "swatch-" + index
                                onClicked: builder.glowHex = modelData.hex
                                contentItem: Rectangle {
                                    implicitWidth: 28; implicitHeight: 28; radius: 14
                                    color: modelData.color
                                    border.color: "white"
                                    border.width: builder.glowHex === modelData.hex ? 2.5 : 0
                                }
                            }
                        }
                        ColorWell {
                            color: builder.glowColor
                            onPicked: (c) => builder.pickGlowColor(c)
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Symbol { name: "sun.min"; size: 13; color: Theme.dimText }
                        ValueSlider {
                            Layout.fillWidth: true
                            from: 0.3; to: 1.0
                            value: builder.glowLevel
                            onMoved: builder.glowLevel = value
                            fill: builder.glowColor
                        }
                        Symbol { name: "sun.max"; size: 13; color: Theme.dimText }
                    }
                }

                ColumnLayout {
                    spacing: 10
                    Layout.fillWidth: true
                    Caption { label: qsTranslate("Dunmar", "Глаза") }
                    Flow {
                        Layout.fillWidth: true
                        Layout.preferredWidth: sections.width
                        spacing: 8
                        Repeater {
                            model: builder.eyeStyles
                            Chip {
                                label: modelData.title
                                on: builder.eyes === modelData.value
                                radius: 15
                                onPicked: builder.eyes = modelData.value
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Text {
                            text: qsTranslate("Dunmar", "Цвет глаз")
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily; font.pointSize: 13.5 * 0.75
                            color: Theme.knob
                        }
                        Item { Layout.fillWidth: true }
                        FlatButton {
                            objectName: "followGlow"
                            visible: builder.hasEyeColor
                            onClicked: builder.followGlow()
                            contentItem: Text {
                                text: qsTranslate("Dunmar", "Как свечение")
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily; font.pointSize: 12.5 * 0.75
                                color: Theme.brandEnd
                            }
                        }
                        ColorWell {
                            color: builder.eyeColor
                            onPicked: (c) => builder.pickEyeColor(c)
                        }
                    }
                }

                ColumnLayout {
                    spacing: 10
                    Layout.fillWidth: true
                    Caption { label: qsTranslate("Dunmar", "Эмоция — закрепляется, когда помощник просто рядом") }
                    GridLayout {
                        Layout.fillWidth: true
                        columns: 3
                        columnSpacing: 8
                        rowSpacing: 8
                        Repeater {
                            model: builder.emotions
                            FlatButton {
                                id: cell
                                objectName: "emotion-" + modelData.value
                                readonly property bool selected: builder.emotion === modelData.value
                                Layout.fillWidth: true
                                Layout.preferredWidth: 10
                                implicitHeight: cellColumn.implicitHeight + 16
                                onClicked: builder.chooseEmotion(modelData.value)
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 12
                                    color: cell.selected ? Theme.selectedFill : Theme.controlSurface
                                    border.width: 1
                                    border.color: cell.selected ? Theme.accent : Theme.line
                                }
                                ColumnLayout {
                                    id: cellColumn
                                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                                    spacing: 4
                                    Item {
                                        Layout.fillWidth: true
                                        Layout.preferredHeight: 40
                                        Mascot {
                                            anchors.centerIn: parent
                                            size: 56
                                            still: true
                                            // follows every edit of the pet
                                            config: builder.configJson ? builder.sampleJson(modelData.value) : ""
                                        }
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        text: modelData.title
                                        textFormat: Text.PlainText
                                        horizontalAlignment: Text.AlignHCenter
                                        font.family: Theme.fontFamily; font.pointSize: 11.5 * 0.75
                                        fontSizeMode: Text.HorizontalFit
                                        minimumPixelSize: 9
                                        elide: Text.ElideRight
                                        color: cell.selected ? Theme.primaryText : Theme.mutedText
                                    }
                                }
                            }
                        }
                    }
                }

                ColumnLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Caption { label: qsTranslate("Dunmar", "Аксессуар") }
                    Flow {
                        Layout.fillWidth: true
                        Layout.preferredWidth: sections.width
                        spacing: 8
                        Repeater {
                            model: builder.accessories
                            Chip {
                                label: modelData.title
                                on: builder.accessory === modelData.value
                                radius: 15
                                onPicked: builder.accessory = modelData.value
                            }
                        }
                    }
                }

                PressButton {
                    objectName: "done"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 50
                    scale_: 0.97
                    onClicked: builder.save()
                    background: Rectangle { radius: 14; color: Theme.accent }
                    contentItem: Item {
                        Text {
                            anchors.centerIn: parent
                            text: qsTranslate("Dunmar", "Готово")
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily; font.pointSize: 15 * 0.75; font.weight: Font.DemiBold
                            color: Theme.onAccent // the ink on the accent
                        }
                    }
                }
            }
        }
    }
}

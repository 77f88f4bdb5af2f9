import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Dunmar.Kit
import Dunmar.Mascot

// The page on which the user chooses how the mascot looks.
Item {
    id: page
    readonly property alias model: picker
    // The height the page takes unscrolled (a host that scrolls it itself).
    readonly property alias contentHeight: scroll.contentHeight

    MascotPickerModel { id: picker }

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentHeight: column.implicitHeight + 26 + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: 20; y: 26
            width: scroll.width - 40
            spacing: 16

            Text {
                text: qsTranslate("Dunmar", "Помощник")
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 26; font.weight: Font.Medium; font.letterSpacing: -0.4
                color: Theme.knob
            }
            Text {
                Layout.fillWidth: true
                text: qsTranslate("Dunmar", "Живёт в Дунмаре: слушает при записи, думает при разборе, отмечает сделанное.")
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily; font.pixelSize: 13
                color: Theme.mutedText
            }
            Row {
                spacing: 6
                Repeater {
                    model: picker.moodChips
                    Chip {
                        id: moodChip
                        objectName: "moodChip-" + modelData.mood
                        label: modelData.title
                        on: picker.previewMood === modelData.mood
                        hPad: 10; radius: 15
                        focusPolicy: Qt.StrongFocus
                        activeFocusOnTab: true
                        checked: on
                        Accessible.onPressAction: moodChip.picked()
                        Keys.onReturnPressed: moodChip.picked()
                        Keys.onEnterPressed: moodChip.picked()
                        onPicked: picker.previewMood = modelData.mood
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: -2
                            radius: moodChip.radius + 2
                            color: "transparent"
                            border.width: 1.5
                            border.color: Theme.brandEnd
                            visible: moodChip.visualFocus
                        }
                    }
                }
            }
            GridLayout {
                Layout.fillWidth: true
                columns: 2
                columnSpacing: 12
                rowSpacing: 12
                Repeater {
                    model: picker.cards
                    FlatButton {
                        id: card
                        objectName: "card-" + modelData.style
                        readonly property string style: modelData.style
                        text: modelData.title
                        Layout.fillWidth: true
                        Layout.preferredWidth: 10
                        implicitHeight: cardColumn.implicitHeight + 28
                        focusPolicy: Qt.StrongFocus
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        // Marked, not toggled: a click only asks.
                        checked: picker.chosen === card.style
                        Accessible.onPressAction: card.clicked()
                        Keys.onReturnPressed: card.clicked()
                        Keys.onEnterPressed: card.clicked()
                        onClicked: picker.select(card.style)

                        Rectangle {
                            anchors.fill: parent
                            radius: 18
                            color: Theme.controlSurface
                            border.width: 1
                            border.color: picker.chosen === card.style ? Theme.accent : Theme.line
                        }
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: -2
                            radius: 20
                            color: "transparent"
                            border.width: 1.5
                            border.color: Theme.brandEnd
                            visible: card.visualFocus
                            z: 10
                        }
                        ColumnLayout {
                            id: cardColumn
                            anchors { left: parent.left; right: parent.right; top: parent.top }
                            anchors.leftMargin: 12; anchors.rightMargin: 12; anchors.topMargin: 14
                            spacing: 8
                            Item {
                                Layout.fillWidth: true
                                Layout.preferredHeight: 84
                                Mascot {
                                    anchors.centerIn: parent
                                    visible: modelData.figure === "mascot"
                                    mood: picker.previewMood
                                    size: 96
                                    style: card.style
                                }
                                Symbol {
                                    anchors.centerIn: parent
                                    visible: modelData.figure === "none"
                                    name: "eye.slash"
                                    size: 24
                                    color: Theme.dimText
                                }
                            }
                            Row {
                                Layout.alignment: Qt.AlignHCenter
                                spacing: 5
                                Text {
                                    text: modelData.title
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.Medium
                                    color: Theme.knob
                                }
                                Symbol {
                                    visible: modelData.adjustable
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "slider.horizontal.3"
                                    size: 11
                                    color: Theme.brandEnd
                                }
                            }
                            Text {
                                Layout.fillWidth: true
                                Layout.preferredHeight: 30
                                text: modelData.subtitle
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignTop
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily; font.pointSize: 11.5 * 0.75
                                color: Theme.dimText
                            }
                        }
                    }
                }
            }
        }
    }

    // The covers lie over the whole window, as the root's covers do.
    LayeredCover {
        id: previewCover
        objectName: "previewCover"
        parent: Overlay.overlay ? Overlay.overlay : page
        presented: picker.opened !== ""
        source: Qt.resolvedUrl("PetPreview.qml")
        onDismissed: picker.closePreview()
    }
    Binding {
        target: previewCover.item
        property: "style"
        value: picker.opened
        when: previewCover.item !== null && picker.opened !== ""
    }
    Connections {
        target: previewCover.item
        ignoreUnknownSignals: true
        function onCustomize() { picker.openBuilder() }
    }
    LayeredCover {
        id: builderCover
        objectName: "builderCover"
        parent: Overlay.overlay ? Overlay.overlay : page
        presented: picker.building
        source: Qt.resolvedUrl("PetBuilder.qml")
        onDismissed: picker.closeBuilder()
    }
}

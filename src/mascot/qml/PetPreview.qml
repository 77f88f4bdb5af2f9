import QtQuick
import QtQuick.Layouts
import Dunmar.Kit
import Dunmar.Mascot

// One style tried out large before it is chosen.
Item {
    id: page
    property alias style: preview.style
    readonly property alias model: preview
    signal customize()
    signal dismiss()

    PetPreviewModel {
        id: preview
        onDismissRequested: page.dismiss()
        onCustomizeRequested: page.customize()
    }

    // The ink on the accent fill.
    readonly property color onAccent: Theme.onAccent

    // A full-width button of the page, its label shrinking slightly while held;
    // Tab, Space and Return work as the mouse does.
    component PageButton: PressButton {
        id: button
        property string label
        property string symbol
        property color fill
        property color ink
        property real textSize: 15
        property bool bold: false
        Layout.fillWidth: true
        scale_: 0.97
        focusPolicy: Qt.StrongFocus
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: button.clicked()
        Keys.onReturnPressed: button.clicked()
        Keys.onEnterPressed: button.clicked()
        background: Rectangle {
            radius: 14
            color: button.fill
            Rectangle {
                anchors.fill: parent
                anchors.margins: -2
                radius: 16
                color: "transparent"
                border.width: 1.5
                border.color: Theme.brandEnd
                visible: button.visualFocus
            }
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 4
                Symbol {
                    visible: button.symbol !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    name: button.symbol
                    color: button.ink
                }
                Text {
                    text: button.label
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily; font.pointSize: button.textSize * 0.75
                    font.weight: button.bold ? Font.DemiBold : Font.Medium
                    color: button.ink
                }
            }
        }
    }

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    ColumnLayout {
        anchors.fill: parent
        spacing: 18

        Item { Layout.fillHeight: true; Layout.minimumHeight: 10 }
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 200
            Mascot {
                objectName: "bigMascot"
                anchors.centerIn: parent
                mood: preview.mood
                size: 230
                style: preview.style
                interactive: true
            }
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 6
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: preview.title
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 26; font.weight: Font.Medium
                color: Theme.knob
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: preview.subtitle
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 14
                color: Theme.mutedText
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: preview.hint
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 12
                color: Theme.dimText
            }
        }
        Flow {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: page.width - 40
            spacing: 8
            Repeater {
                model: preview.reactionMoods
                Chip {
                    id: reactionChip
                    objectName: "reaction-" + modelData.mood
                    label: modelData.title
                    on: preview.mood === modelData.mood
                    radius: 15
                    focusPolicy: Qt.StrongFocus
                    activeFocusOnTab: true
                    checked: on
                    Accessible.onPressAction: reactionChip.picked()
                    Keys.onReturnPressed: reactionChip.picked()
                    Keys.onEnterPressed: reactionChip.picked()
                    onPicked: preview.mood = modelData.mood
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -2
                        radius: reactionChip.radius + 2
                        color: "transparent"
                        border.width: 1.5
                        border.color: Theme.brandEnd
                        visible: reactionChip.visualFocus
                    }
                }
            }
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 10 }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20; Layout.rightMargin: 20; Layout.bottomMargin: 16
            spacing: 10
            PageButton {
                objectName: "customize"
                visible: preview.customizable
                Layout.preferredHeight: 48
                symbol: "slider.horizontal.3"
                label: qsTranslate("Dunmar", "Настроить")
                fill: Theme.line
                ink: Theme.knob
                textSize: 14.5
                onClicked: preview.customize()
            }
            PageButton {
                objectName: "choose"
                Layout.preferredHeight: 52
                label: preview.mainLabel
                fill: Theme.accent
                ink: page.onAccent
                bold: true
                onClicked: preview.choose()
            }
        }
    }
}

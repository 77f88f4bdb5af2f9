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
    signal dismissed()

    PetPreviewModel {
        id: preview
        onDismissRequested: page.dismissed()
        onCustomizeRequested: page.customize()
    }

    Rectangle { anchors.fill: parent; color: MascotColors.page }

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
                color: MascotColors.text
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: preview.subtitle
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 14
                color: MascotColors.textSecondary
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: preview.hint
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 12
                color: MascotColors.textMuted
            }
        }
        Flow {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: page.width - 40
            spacing: 8
            Repeater {
                model: preview.reactionMoods
                MascotChip {
                    objectName: "reaction-" + modelData.mood
                    label: modelData.title
                    on: preview.mood === modelData.mood
                    textSize: 13; hPad: 12; vPad: 7; radius: 15
                    onClicked: preview.mood = modelData.mood
                }
            }
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 10 }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20; Layout.rightMargin: 20; Layout.bottomMargin: 16
            spacing: 10
            MascotButton {
                objectName: "customize"
                visible: preview.customizable
                Layout.fillWidth: true
                height: 48
                icon: "tune"
                label: qsTranslate("Dunmar", "Настроить")
                fill: MascotColors.hairline
                ink: MascotColors.text
                textSize: 14.5
                onClicked: preview.customize()
            }
            MascotButton {
                objectName: "choose"
                Layout.fillWidth: true
                height: 52
                label: preview.mainLabel
                fill: MascotColors.accentFill
                ink: MascotColors.onAccent
                textSize: 15
                bold: true
                onClicked: preview.choose()
            }
        }
    }
}

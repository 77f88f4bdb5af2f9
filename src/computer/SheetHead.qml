import QtQuick
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.Computer

// The top of the sheet, above the job cards: the title with the status and
// the mascot, the intro, the setup card, the composer and the results'
// caption or examples.
Item {
    id: head
    required property ComputerSheetModel sheet
    implicitHeight: column.implicitHeight + 24 + 8
    SheetPalette { id: pal }

    Column {
        id: column
        x: 20; y: 24
        width: head.width - 40
        spacing: 16

        Item {
            width: column.width
            height: Math.max(titleBlock.implicitHeight, mascotBox.visible ? 46 : 0)
            Column {
                id: titleBlock
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    objectName: "computerTitle"
                    text: head.sheet.title
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pointSize: 26
                    font.weight: Font.Medium
                    color: pal.primary
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Row {
                    visible: head.sheet.statusShown
                    spacing: 6
                    Rectangle {
                        objectName: "statusDot"
                        width: 8; height: 8; radius: 4
                        anchors.verticalCenter: parent.verticalCenter
                        color: head.sheet.online ? pal.success : pal.caption
                    }
                    Text {
                        objectName: "computerStatus"
                        text: head.sheet.statusText
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pointSize: 13
                        color: head.sheet.online ? pal.success : pal.muted
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
            Item {
                id: mascotBox
                visible: MascotSettings.shown
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 60; height: 46
                Mascot {
                    objectName: "computerMascot"
                    anchors.centerIn: parent
                    size: 60
                    mood: head.sheet.mascotMood
                    interactive: false
                    Accessible.role: Accessible.Graphic
                    Accessible.name: head.sheet.online ? qsTranslate("Dunmar", "Дунмар") : qsTranslate("Dunmar", "Дунмар спит")
                    Accessible.description: head.sheet.mascotMood
                }
            }
        }

        Text {
            width: column.width
            text: head.sheet.intro
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: font.pixelSize * 1.2 + 3
            font.family: Theme.fontFamily
            font.pointSize: 13.5
            color: pal.secondary
        }

        ComputerGuide {
            visible: head.sheet.guideShown
            width: column.width
            sheet: head.sheet
        }

        ComputerComposer {
            visible: head.sheet.composerShown
            width: column.width
            sheet: head.sheet
        }

        ComputerResults {
            visible: head.sheet.composerShown
            width: column.width
            sheet: head.sheet
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.Computer

// The computer sheet: connect a computer with a one-time key and send it
// tasks. The settings page "Мой компьютер" shows it; the console opens it
// with `adding` or `rekey` set. Polls while it is on screen.
Rectangle {
    id: sheet
    required property QtObject app
    property alias adding: decide.adding
    property alias rekey: decide.rekey
    readonly property alias model: decide
    objectName: "computerSheet"
    color: pal.surface
    SheetPalette { id: pal }

    ComputerSheetModel {
        id: decide
        cloud: sheet.app ? sheet.app.cloud : null
        onNotice: (symbol, text) => { if (sheet.app) sheet.app.showNotice(symbol, text) }
    }
    readonly property bool shown: visible && Window.window !== null && Window.window.visible
    onShownChanged: shown ? decide.start() : decide.stop()
    Component.onCompleted: if (shown) decide.start()
    Component.onDestruction: decide.stop()

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: 20; y: 24
            width: scroller.width - 40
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
                        text: decide.title
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pointSize: 26
                        font.weight: Font.Medium
                        color: pal.primary
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Row {
                        visible: decide.statusShown
                        spacing: 6
                        Rectangle {
                            objectName: "statusDot"
                            width: 8; height: 8; radius: 4
                            anchors.verticalCenter: parent.verticalCenter
                            color: decide.online ? pal.success : pal.caption
                        }
                        Text {
                            objectName: "computerStatus"
                            text: decide.statusText
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pointSize: 13
                            color: decide.online ? pal.success : pal.muted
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
                        mood: decide.mascotMood
                        interactive: false
                        Accessible.role: Accessible.Graphic
                        Accessible.name: decide.online ? qsTranslate("Dunmar", "Дунмар") : qsTranslate("Dunmar", "Дунмар спит")
                        Accessible.description: decide.mascotMood
                    }
                }
            }

            Text {
                width: column.width
                text: decide.intro
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize * 1.2 + 3
                font.family: Theme.fontFamily
                font.pointSize: 13.5
                color: pal.secondary
            }

            ComputerGuide {
                visible: decide.guideShown
                width: column.width
                sheet: decide
            }

            ComputerComposer {
                visible: decide.composerShown
                width: column.width
                sheet: decide
            }

            ComputerResults {
                visible: decide.composerShown
                width: column.width
                sheet: decide
            }

            Text {
                objectName: "computerError"
                visible: decide.error !== ""
                width: column.width
                text: decide.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pointSize: 12.5
                color: pal.warning
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}

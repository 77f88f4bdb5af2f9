import QtQuick
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.Desktop
import Dunmar.Desktop.Models

// The helper's step: the keys and the trust card, and the try-it card that
// waits for a double tap of the call key here, in the program's window.
Item {
    id: page
    objectName: "helperStep"
    signal stepDone()
    implicitHeight: grid.implicitHeight

    HelperOnboarding { id: decide }

    // The key caps breathe until the double tap.
    property bool pulse: false
    Component.onCompleted: pulse = true

    Grid {
        id: grid
        width: parent.width
        columns: width >= 760 ? 2 : 1
        columnSpacing: 36
        rowSpacing: 22

        Column {
            id: left
            width: grid.columns === 2 ? grid.width - 380 - 56 - grid.columnSpacing : grid.width
            spacing: 16

            Item {
                width: 120
                height: 84
                Mascot {
                    anchors.centerIn: parent
                    width: 120
                    height: 120
                    size: 120
                    mood: decide.summoned ? "happy" : "idle"
                    interactive: false
                }
            }

            SectionLabel { label: qsTranslate("Dunmar", "Звать — дважды нажать"); topPadding: 6 }
            HelperKeyChips {
                objectName: "callKeys"
                chips: decide.callChips
                size: 14; hPad: 14; vPad: 9; radius: 11
                onChosen: code => decide.chooseKey(code)
            }

            SectionLabel { label: qsTranslate("Dunmar", "Говорить — держать") }
            HelperKeyChips {
                objectName: "talkKeys"
                chips: decide.talkChips
                size: 14; hPad: 14; vPad: 9; radius: 11
                onChosen: code => decide.chooseTalkKey(code)
            }

            HelperTrustCard {
                objectName: "helperTrust"
                width: parent.width
                trusted: decide.trusted
                line: decide.trustLine
                note: decide.trustNote
                lineSize: 13.5
                noteSize: 12
            }
        }

        Rectangle {
            id: card
            objectName: "helperTryCard"
            width: Math.min(380 + 56, grid.width)
            height: tryIt.implicitHeight + 56
            radius: 22
            color: Theme.controlSurface

            Column {
                id: tryIt
                x: 28; y: 28
                width: parent.width - 56
                spacing: 18

                Text {
                    objectName: "helperTryHeader"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: decide.header.toUpperCase()
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    font.letterSpacing: 1
                    color: Theme.accentText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: decide.header
                }

                Row {
                    id: caps
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 12
                    SequentialAnimation on scale {
                        running: page.pulse && !decide.summoned && !ViewEnvironment.reduceMotion && page.visible
                        loops: Animation.Infinite
                        onRunningChanged: if (!running) caps.scale = 1
                        NumberAnimation { to: 1.04; duration: 900; easing.type: Easing.InOutQuad }
                        NumberAnimation { to: 1; duration: 900; easing.type: Easing.InOutQuad }
                    }
                    Repeater {
                        model: 2
                        delegate: Item {
                            width: 74
                            height: 78
                            Rectangle { y: 4; width: 74; height: 74; radius: 16; color: "black"; opacity: 0.35 }
                            Rectangle {
                                width: 74; height: 74; radius: 16
                                color: Theme.deepSurface
                                border.width: 1
                                border.color: Theme.border
                                Text {
                                    anchors.centerIn: parent
                                    text: decide.cap
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: decide.cap.length > 3 ? 19 : 30
                                    font.weight: Font.Medium
                                    color: Theme.primaryText
                                }
                            }
                        }
                    }
                }

                Text {
                    objectName: "helperTryPrompt"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: decide.prompt
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    color: Theme.primaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                Symbol {
                    visible: decide.summoned
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "checkmark.circle.fill"
                    size: 30
                    color: Theme.accent
                    scale: visible ? 1 : 0.5
                    opacity: visible ? 1 : 0
                    Behavior on scale { enabled: !ViewEnvironment.reduceMotion; NumberAnimation { duration: 300; easing.type: Easing.OutBack } }
                    Behavior on opacity { enabled: !ViewEnvironment.reduceMotion; NumberAnimation { duration: 300 } }
                }
            }
        }
    }
}

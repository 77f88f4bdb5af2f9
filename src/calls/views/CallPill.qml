import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Calls

// The minimised call: a capsule in the strip at the top; a tap brings the
// call screen back.
T.AbstractButton {
    id: pill
    objectName: "callPill"
    property CallScreenModel model
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: qsTranslate("Dunmar", "Вернуться к звонку")
    Accessible.description: pill.model ? pill.model.title + " " + pill.model.pillStatusText : ""
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    onClicked: CallWindow.restore()
    hoverEnabled: true
    background: Item {}
    readonly property color mint: Theme.plain ? "#7FC79B" : "#8FD1A4"

    HoverTip { visible: pill.hovered; text: pill.Accessible.name }

    contentItem: Item {
        Rectangle {
            id: capsule
            anchors.centerIn: parent
            width: Math.min(340, row.implicitWidth + 10 + 13)
            height: 32
            radius: height / 2
            color: Theme.plain ? "#141B2A" : "#1B1D29"
            border.width: pill.visualFocus ? 2 : 1
            border.color: pill.visualFocus ? Theme.accent : Qt.rgba(pill.mint.r, pill.mint.g, pill.mint.b, 0.35)
            Row {
                id: row
                anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                spacing: 8
                Item {
                    width: 16; height: 16
                    anchors.verticalCenter: parent.verticalCenter
                    Rectangle {
                        id: halo
                        anchors.fill: parent; radius: 8
                        color: Qt.rgba(pill.mint.r, pill.mint.g, pill.mint.b, 0.25)
                        property real t: 0
                        scale: 0.8 + 0.45 * t
                        opacity: 1 - t
                        FrameBeat {
                            id: beat
                            property real started: 0
                            running: pill.visible && !ViewEnvironment.reduceMotion
                            onRunningChanged: if (running) started = Date.now()
                            onBeat: {
                                const u = ((Date.now() - started) % 1400) / 1400
                                halo.t = 1 - (1 - u) * (1 - u)
                            }
                        }
                    }
                    Rectangle { anchors.centerIn: parent; width: 7; height: 7; radius: 3.5; color: pill.mint }
                }
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: pill.model ? pill.model.pillIcon : "phone.fill"
                    size: 11; bold: true
                    color: pill.mint
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 140)
                    elide: Text.ElideRight
                    text: pill.model ? pill.model.title : ""
                    textFormat: Text.PlainText
                    font: Theme.font(13, Font.Medium)
                    color: Theme.plain ? "#E8ECF3" : "#E9E9ED"
                }
                Text {
                    objectName: "callPillStatus"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.verticalCenter: parent.verticalCenter
                    text: pill.model ? pill.model.pillStatusText : ""
                    textFormat: Text.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: 13
                    color: Theme.plain ? "#CDD5E3" : "#CFD3E5"
                }
                Symbol {
                    visible: pill.model && pill.model.recorded
                    anchors.verticalCenter: parent.verticalCenter
                    name: "waveform"; size: 11; bold: true
                    color: Theme.plain ? "#E89383" : "#EBA497"
                    Accessible.name: qsTranslate("Dunmar", "Запись")
                }
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.up"; size: 10; bold: true
                    color: Theme.plain ? "#8691A6" : "#9397AB"
                }
            }
        }
    }
}

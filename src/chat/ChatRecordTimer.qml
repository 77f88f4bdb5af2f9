import QtQuick
import Dunmar.Kit
import Dunmar.Messenger

// The running time of a recording with hundredths ("0:07,42"), redrawn on
// the kit's beat while live; paused, the last text stays.
Text {
    id: timer
    property real elapsed: 0
    property bool live: true
    objectName: "recordTimer"
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    textFormat: Text.PlainText
    font.family: Theme.monoFamily
    font.pixelSize: 15
    color: ChatRecordLook.text
    function refresh() { text = ChatRecordShapes.timerText(elapsed) }
    Component.onCompleted: refresh()
    onLiveChanged: refresh()
    FrameBeat { running: timer.live && timer.visible; onBeat: timer.refresh() }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Messenger

// The middle of the composer while recording: the dot, the running time, and
// the hint to slide left, or once locked the "Отмена" button.
Item {
    id: panel
    property ChatRecordDrag drag: null
    property bool locked: false
    property real elapsed: 0
    property bool live: true
    // The dot pulses only once the microphone records; the time runs already.
    property bool dotLive: live
    signal cancelClicked()
    implicitHeight: 44

    ChatRecordDot {
        id: dot
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        live: panel.dotLive
    }
    ChatRecordTimer {
        id: timer
        anchors.left: dot.right
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        elapsed: panel.elapsed
        live: panel.live
    }
    ChatRecordCancelHint {
        anchors.left: timer.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        drag: panel.drag
        opacity: panel.locked ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { MotionAnimation { motion: Theme.quickEase } }
    }
    FlatButton {
        id: cancel
        objectName: "recordCancel"
        // Centred in what is left after the time, at least 4 from either side.
        x: timer.x + timer.width + 4 + Math.max(0, (panel.width - timer.x - timer.width - 8 - width) / 2)
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(72, implicitWidth); height: Math.max(44, implicitHeight)
        enabled: panel.locked
        opacity: panel.locked ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { MotionAnimation { motion: Theme.quickEase } }
        focusPolicy: Qt.StrongFocus
        activeFocusOnTab: true
        text: qsTranslate("Dunmar", "Отмена")
        Accessible.role: Accessible.Button
        Accessible.name: text
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        onClicked: panel.cancelClicked()
        contentItem: Text {
            text: cancel.text
            textFormat: Text.PlainText
            font: Theme.font(15, Font.Medium)
            color: ChatRecordLook.accent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            maximumLineCount: 1
        }
        background: Rectangle {
            color: "transparent"
            radius: 10
            border.width: cancel.visualFocus ? 2 : 0
            border.color: ChatRecordLook.accent
        }
    }
}

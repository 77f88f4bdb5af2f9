import QtQuick
import QtQuick.Window
import Dunmar.Kit
import Dunmar.Model
import Dunmar.Llm

Window {
    id: window
    objectName: "mainWindow"
    width: 1200
    height: 800
    minimumWidth: 980
    minimumHeight: 660
    visible: true
    title: "Dunmar"
    color: Theme.deepSurface

    // The notice capsule of the app model.
    Rectangle {
        id: capsule
        objectName: "noticeCapsule"
        readonly property bool shown: AppModel.notice.shown
        anchors.horizontalCenter: parent.horizontalCenter
        y: shown ? 24 : -height - 8
        opacity: shown ? 1 : 0
        height: 40
        width: noticeText.implicitWidth + 48
        radius: height / 2
        color: Theme.controlSurface
        border.color: Theme.border

        Behavior on y { NumberAnimation { duration: Theme.quickEase.duration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.quickEase.bezierCurve } }
        Behavior on opacity { NumberAnimation { duration: 300 } }

        Text {
            id: noticeText
            anchors.centerIn: parent
            text: AppModel.notice.text
            textFormat: Text.PlainText
            color: Theme.primaryText
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }

    // The one-time cloud-consent card and the device-only alert.
    CloudConsentHost {}
}

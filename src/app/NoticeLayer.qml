import QtQuick
import Dunmar.Kit
import Dunmar.Model

// The one-line notice of the app model. Each notice is its own capsule: a new
// one comes in from the top while the old one leaves upwards.
Item {
    id: notices
    objectName: "noticeCapsule"
    readonly property bool shown: AppModel.notice.shown
    property var current: null
    height: 80

    Component {
        id: capsule
        Item {
            id: item
            property string noticeId
            property string icon
            property string text
            property bool leaving: false
            objectName: "notice"
            width: notices.width
            height: body.height + 6
            y: leaving ? -height - 24 : 0
            opacity: leaving ? 0 : 1
            Behavior on y { MotionAnimation { motion: Theme.sheetSpring } }
            Behavior on opacity { MotionAnimation { motion: Theme.quickEase } }
            Component.onCompleted: { y = -height - 24; opacity = 0; appear.start() }
            ParallelAnimation {
                id: appear
                MotionAnimation { target: item; property: "y"; to: 0; motion: Theme.sheetSpring }
                MotionAnimation { target: item; property: "opacity"; to: 1; motion: Theme.quickEase }
            }
            function leave() { appear.stop(); leaving = true; destroyTimer.start() }
            Timer { id: destroyTimer; interval: Theme.sheetSpring.duration; onTriggered: item.destroy() }

            Rectangle { // shadow
                x: body.x; y: body.y + 8
                width: body.width; height: body.height
                radius: body.radius
                color: Qt.rgba(0, 0, 0, 0.25)
            }
            Rectangle {
                id: body
                objectName: "noticeBody"
                Accessible.role: Accessible.AlertMessage
                Accessible.name: item.text
                y: 6
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(row.implicitWidth + 32, parent.width - 40)
                height: row.implicitHeight + 22
                radius: height / 2
                color: Theme.controlSurface
                border.width: 1
                border.color: Theme.border
                Row {
                    id: row
                    anchors.centerIn: parent
                    spacing: 9
                    Symbol {
                        name: item.icon
                        size: 14
                        font.weight: Font.DemiBold
                        color: Theme.brandEnd
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: item.text
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 14 // 13.5
                        font.weight: Font.Medium
                        color: Theme.knob
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        width: Math.min(implicitWidth, notices.width - 40 - 32 - 23)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                TapHandler { onTapped: AppModel.dismissNotice() }
            }
        }
    }

    function sync() {
        const n = AppModel.notice
        const id = n.shown ? n.id.toString() : ""
        if (current && current.noticeId === id)
            return
        if (current) {
            current.leave()
            current = null
        }
        if (id !== "")
            current = capsule.createObject(notices, { noticeId: id, icon: n.icon, text: n.text })
    }
    Connections {
        target: AppModel
        function onNoticeChanged() { notices.sync() }
    }
    Component.onCompleted: sync()
}

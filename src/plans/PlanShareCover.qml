import QtQuick
import Dunmar.Kit

// A share that outlived the screen that asked for it (a letter written after
// its plan screen closed, the invitation to a meeting just scheduled), over
// whatever is on top.
FocusScope {
    id: cover
    required property QtObject app
    signal dismiss()
    focus: true

    function finish() {
        app.planHost.finishShare()
        cover.dismiss()
    }
    Keys.onEscapePressed: finish()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.5)
        MouseArea { anchors.fill: parent; onClicked: cover.finish() }
    }
    ShareSheet {
        objectName: "planHostShareSheet"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        items: app.planHost.shareItems
        subject: app.planHost.shareSubject
        Component.onCompleted: forceActiveFocus()
        onFinished: (action, completed) => cover.finish()
    }
}

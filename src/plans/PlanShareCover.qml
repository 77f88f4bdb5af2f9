import QtQuick
import Dunmar.Kit
import Dunmar.Model

// A share that outlived its plan screen (a letter written after the screen
// closed), over whatever is on top.
FocusScope {
    id: cover
    signal dismiss()
    focus: true

    function finish() {
        AppModel.planHost.finishShare()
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
        items: AppModel.planHost.shareItems
        subject: AppModel.planHost.shareSubject
        Component.onCompleted: forceActiveFocus()
        onFinished: (action, completed) => cover.finish()
    }
}

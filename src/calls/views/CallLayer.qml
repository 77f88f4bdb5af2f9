import QtQuick
import Dunmar.Kit
import Dunmar.Calls

// The call over the window: the full call screen, or the strip at the top
// holding the pill while the call is minimised.
Item {
    id: layer
    objectName: "callLayer"
    CallScreenModel { id: callModel; engine: CallWindow.engine }
    CallScreen {
        anchors.fill: parent
        visible: !CallWindow.compact
        model: callModel
    }
    CallPill {
        x: 0
        y: CallWindow.stripTop
        width: parent.width
        height: CallWindow.stripHeight
        visible: CallWindow.compact
        model: callModel
    }
}

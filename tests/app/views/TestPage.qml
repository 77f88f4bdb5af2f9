import QtQuick
import Dunmar.Kit

// A stand-in page that takes the keyboard as the plan screen does: once it is
// made, and back from any container above it that takes the focus.
FocusScope {
    id: page
    objectName: "testPage"
    property string meetingId
    property int escapes: 0
    signal dismiss()
    focus: true
    Keys.onEscapePressed: escapes++
    Component.onCompleted: Qt.callLater(() => page.forceActiveFocus())
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() {
            const focused = page.Window.window ? page.Window.window.activeFocusItem : null
            for (let p = page.parent; p && focused; p = p.parent) {
                if (p === focused) {
                    page.forceActiveFocus()
                    return
                }
            }
        }
    }
}

import QtQuick
import Dunmar.Calls

// The call layer of the root window, above covers and sheets: made, in the
// background, only while a call is shown. The window's content takes
// `CallWindow.hostInset` as its top margin.
Loader {
    objectName: "callLayerLoader"
    anchors.fill: parent
    z: 55
    active: CallWindow.shown
    asynchronous: true
    sourceComponent: Component { CallLayer {} }
}

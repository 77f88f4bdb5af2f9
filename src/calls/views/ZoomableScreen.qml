import QtQuick
import Dunmar.Kit
import Dunmar.Calls

// A shared screen that zooms and pans: a touchpad pinch, Ctrl and the wheel,
// a drag, a double click between 1 and 2.5, the keys "+", "−" and "0".
Item {
    id: zoomable
    objectName: "callZoomableScreen"
    default property alias content: stage.data
    readonly property alias zoom: zoom
    clip: true
    activeFocusOnTab: true
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTranslate("Dunmar", "Экран собеседника")

    ScreenZoom {
        id: zoom
        size: Qt.size(zoomable.width, zoomable.height)
    }
    Item {
        id: stage
        width: zoomable.width
        height: zoomable.height
        x: zoom.offsetX
        y: zoom.offsetY
        scale: zoom.scale
    }
    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: zoomable.activeFocus ? 2 : 0
        border.color: Theme.accent
    }

    PinchHandler {
        target: null
        onUpdated: if (active) zoom.pinch(activeScale)
        onActiveChanged: if (!active) zoom.pinchEnded()
    }
    DragHandler {
        target: null
        dragThreshold: 4
        onTranslationChanged: if (active) zoom.drag(translation.x, translation.y)
        // The drag takes over on a move already past the threshold; a busy
        // program may get no other move before the release.
        onActiveChanged: {
            if (active)
                zoom.drag(centroid.scenePosition.x - centroid.scenePressPosition.x,
                          centroid.scenePosition.y - centroid.scenePressPosition.y)
            else
                zoom.dragEnded()
        }
    }
    WheelHandler {
        target: null
        acceptedModifiers: Qt.ControlModifier
        onWheel: (event) => zoom.zoomBy(event.angleDelta.y / 120)
    }
    TapHandler {
        onTapped: zoomable.forceActiveFocus(Qt.MouseFocusReason)
        onDoubleTapped: zoom.doubleClick()
    }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal) {
            zoom.zoomBy(1)
        } else if (event.key === Qt.Key_Minus || event.text === "−") {
            zoom.zoomBy(-1)
        } else if (event.key === Qt.Key_0) {
            zoom.reset()
        } else {
            return
        }
        event.accepted = true
    }
}

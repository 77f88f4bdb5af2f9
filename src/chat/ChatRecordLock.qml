import QtQuick
import QtQuick.Shapes
import Dunmar.Kit
import Dunmar.Messenger

// The lock capsule above the halo, centred by its owner on the record button.
// Sliding up fills it (the open lock closes past 0.85 of the way); once the
// recording is locked it springs into a 44-point pause button (the record
// glyph while a paused circle waits). It takes input only once locked.
Item {
    id: lock
    property ChatRecordDrag drag: null
    property bool locked: false
    property bool paused: false
    signal pauseClicked()

    readonly property var shape: {
        const x = drag ? drag.x : 0
        const y = drag ? drag.y : 0
        return ChatRecordShapes.lock(x, y, locked, paused)
    }
    // A change of the lock springs the capsule to its new place and size;
    // the drag moves it directly.
    property bool springing: false
    property bool shownLocked: false
    property real cx: 0
    property real cy: 0
    property real appear: 0
    readonly property real bob: chevronBeat.offset
    function follow() {
        if (shownLocked !== locked) {
            shownLocked = locked
            springing = true
            settle.restart()
        }
        cx = shape.x; cy = shape.y
        width = shape.width; height = shape.height
    }
    onShapeChanged: follow()

    opacity: shape.opacity * Math.min(1, appear)
    transform: Translate { x: lock.cx; y: lock.cy + (1 - lock.appear) * 18 }
    Behavior on width { enabled: lock.springing; MotionAnimation { motion: Curves.spring(0.34, 0.72) } }
    Behavior on height { enabled: lock.springing; MotionAnimation { motion: Curves.spring(0.34, 0.72) } }
    Behavior on cx { enabled: lock.springing; MotionAnimation { motion: Curves.spring(0.34, 0.72) } }
    Behavior on cy { enabled: lock.springing; MotionAnimation { motion: Curves.spring(0.34, 0.72) } }
    Behavior on appear { MotionAnimation { motion: Theme.quickEase } }
    onVisibleChanged: appear = visible ? 1 : 0
    Component.onCompleted: { shownLocked = locked; follow(); appear = visible ? 1 : 0 }
    Timer { id: settle; interval: Curves.spring(0.34, 0.72).duration; onTriggered: lock.springing = false }

    // The shadow, the capsule and its outline.
    Shape {
        x: -3; y: 1
        width: lock.width + 6; height: lock.height + 6
        ShapePath {
            strokeColor: "transparent"
            fillColor: Qt.rgba(0, 0, 0, 0.18)
            PathSvg { path: ChatRecordShapes.capsulePath(lock.width + 6, lock.height + 6) }
        }
    }
    Shape {
        objectName: "lockCapsule"
        anchors.fill: parent
        ShapePath {
            fillColor: ChatRecordLook.surface
            strokeColor: button.activeFocus ? ChatRecordLook.accent : ChatRecordLook.border
            strokeWidth: button.activeFocus ? 2 : 1
            PathSvg { path: ChatRecordShapes.capsulePath(lock.width, lock.height) }
        }
    }

    FlatButton {
        id: button
        objectName: "lockButton"
        anchors.fill: parent
        enabled: lock.locked
        focusPolicy: lock.locked ? Qt.StrongFocus : Qt.NoFocus
        activeFocusOnTab: lock.locked
        Accessible.role: Accessible.Button
        Accessible.name: lock.shape.name
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        onClicked: lock.pauseClicked()
        contentItem: Item {
            Column {
                anchors.centerIn: parent
                spacing: 5
                opacity: lock.locked ? 0 : 1
                visible: opacity > 0
                Behavior on opacity { MotionAnimation { motion: Theme.quickEase } }
                Symbol {
                    objectName: "lockGlyph"
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: lock.locked ? "lock.fill" : lock.shape.glyph
                    size: 15; bold: true
                    color: ChatRecordLook.text
                }
                Symbol {
                    objectName: "lockChevron"
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "chevron.up"
                    size: 11; bold: true
                    color: ChatRecordLook.muted
                    opacity: 1 - lock.shape.progress
                    transform: Translate { y: lock.bob }
                }
            }
            Symbol {
                objectName: "pauseGlyph"
                anchors.centerIn: parent
                name: lock.locked ? lock.shape.glyph : "pause.fill"
                size: 16; bold: true
                color: lock.paused ? ChatRecordLook.recordRed : ChatRecordLook.text
                opacity: lock.locked ? 1 : 0
                scale: lock.locked ? 1 : 0.4
                visible: opacity > 0
                Behavior on opacity { MotionAnimation { motion: Theme.quickEase } }
                Behavior on scale { MotionAnimation { motion: Curves.spring(0.34, 0.72) } }
            }
        }
    }

    // The chevron bobs on the kit's beat, still with reduced motion.
    FrameBeat {
        id: chevronBeat
        property real offset: 0
        running: lock.visible && !lock.locked && !ViewEnvironment.reduceMotion
        onBeat: offset = ChatRecordShapes.chevron(KitClock.referenceSeconds(), false)
        onRunningChanged: if (!running) offset = 0
    }
}

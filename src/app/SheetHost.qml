import QtQuick
import QtQuick.Shapes
import Dunmar.Kit
import Dunmar.Model
import Dunmar.App

// The app-level sheet: a card that rises from the bottom over a dimmed
// backdrop, sized by its content, closed by drag, tap outside, the close
// button or Escape (all through AppModel.closeSheet). While up it alone takes
// input (its ModalLayer). The view is made anew on every opening and for
// another record; a view that declares `cornerReserve` is told how wide a
// corner the close button keeps, and lays its top-row actions out beside it.
ModalLayer {
    id: host
    objectName: "sheetHost"

    readonly property int none: AppSheet.None
    readonly property int reminder: AppSheet.Reminder
    readonly property int pick: AppSheet.Pick
    readonly property int voice: AppSheet.Voice

    property real bottomInset: 0
    // The voice flow's phase and kind (SheetLayout.VoicePhase / VoiceKind).
    property int voicePhase: AppModel.voice ? AppModel.voice.phase : 0
    property int voiceKind: AppModel.voice ? AppModel.voice.kind : 0
    readonly property bool reduceMotion: ViewEnvironment.reduceMotion

    readonly property int sheetKind: AppModel.sheet.kind
    property int shownKind: none           // the sheet as of the last change
    property int contentKind: none         // what the card shows, kept while it leaves
    property var changeMotion: Theme.sheetSpring
    property real drag: 0
    up: sheetKind !== none

    SheetLayout { id: layout }
    readonly property real targetHeight: layout.target(contentKind, AppModel.calendarOpen, voicePhase, voiceKind)
    readonly property real cardHeight: layout.card(height, bottomInset, targetHeight)

    visible: up || backdrop.opacity > 0.001
    enabled: up
    onCancelled: AppModel.closeSheet()

    onSheetKindChanged: {
        changeMotion = layout.motion(reduceMotion, sheetKind, shownKind)
        if (sheetKind !== none)
            contentKind = sheetKind
        shownKind = sheetKind
    }
    Component.onCompleted: { shownKind = sheetKind; contentKind = sheetKind }

    // The view of the sheet asked for, made anew for every opening and record.
    HostedView {
        id: hosted
        open: host.up
        source: (ViewRegistry.names, host.up ? ViewRegistry.url(layout.viewName(host.sheetKind)) : "")
        properties: host.up ? layout.viewProperties(AppModel.sheet) : ({})
        onMake: (source, properties) => {
            content.source = ""
            if (source.toString() !== "")
                content.setSource(source, Object.assign({ app: AppModel }, properties))
        }
    }

    // Backdrop
    Rectangle {
        id: backdrop
        objectName: "sheetBackdrop"
        anchors.fill: parent
        color: host.contentKind === host.reminder ? Qt.rgba(6 / 255, 7 / 255, 11 / 255, 0.55 + 0.15 * 0.3)
                                                  : Qt.rgba(5 / 255, 6 / 255, 10 / 255, 0.7)
        opacity: host.up ? 1 : 0
        Behavior on opacity { MotionAnimation { motion: host.changeMotion } }
        TapHandler { onTapped: AppModel.closeSheet() }
    }

    // Card
    Item {
        id: card
        objectName: "sheetCard"
        width: Math.min(layout.maxWidth, host.width)
        anchors.horizontalCenter: parent.horizontalCenter
        height: host.cardHeight
        readonly property real restY: host.height - height
        readonly property real awayY: host.reduceMotion ? restY : host.height + 130
        y: (host.up ? restY : awayY) + Math.max(host.drag, 0)
        opacity: host.reduceMotion ? (host.up ? 1 : 0) : 1
        visible: host.contentKind !== host.none
        Behavior on y { enabled: !dragHandler.active && !dragBack.running; MotionAnimation { motion: host.changeMotion } }
        Behavior on height { MotionAnimation { motion: Theme.sheetSpring } }
        Behavior on opacity { MotionAnimation { motion: host.changeMotion } }

        // Shadow above the card (not for the command sheet)
        Rectangle {
            visible: host.contentKind !== host.pick
            anchors { left: parent.left; right: parent.right; bottom: parent.top; leftMargin: 30; rightMargin: 30 }
            height: 30
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.28) }
            }
        }
        // Surface, 120 points taller than the card
        Rectangle {
            id: surface
            width: parent.width
            height: parent.height + 120
            radius: 34
            clip: true
            color: host.contentKind === host.pick ? "transparent" : Theme.controlSurface
            gradient: host.contentKind === host.pick ? pickGradient : null
            Gradient {
                id: pickGradient
                GradientStop { position: 0; color: Qt.rgba(Theme.controlSurface.r, Theme.controlSurface.g, Theme.controlSurface.b, 0.94) }
                GradientStop { position: 0.5; color: Qt.rgba(Theme.sheetBackground.r, Theme.sheetBackground.g, Theme.sheetBackground.b, 0.97) }
                GradientStop { position: 1; color: Theme.deepSurface }
            }
            Shape {
                visible: host.contentKind === host.pick
                width: 520; height: 420
                anchors.horizontalCenter: parent.horizontalCenter
                y: -46
                ShapePath {
                    strokeWidth: 0
                    strokeColor: "transparent"
                    fillGradient: RadialGradient {
                        centerX: 260; centerY: 210; centerRadius: 260; focalX: 260; focalY: 210
                        GradientStop { position: 0; color: Qt.rgba(Theme.brandStart.r, Theme.brandStart.g, Theme.brandStart.b, 0.22) }
                        GradientStop { position: 0.5; color: "transparent" }
                    }
                    startX: 0; startY: 0
                    PathLine { x: 520; y: 0 }
                    PathLine { x: 520; y: 420 }
                    PathLine { x: 0; y: 420 }
                    PathLine { x: 0; y: 0 }
                }
            }
        }
        // The top edge line, only along the rounded top
        Item {
            width: parent.width
            height: 34
            clip: true
            Rectangle {
                width: parent.width
                height: surface.height
                radius: 34
                color: "transparent"
                border.width: 1
                border.color: host.contentKind === host.pick ? Qt.rgba(1, 1, 1, 0.14) : Theme.border
            }
        }

        Column {
            anchors.fill: parent
            Item {
                width: parent.width
                height: host.contentKind === host.pick ? 0 : 13
                Rectangle {
                    objectName: "sheetGrabber"
                    visible: host.contentKind !== host.pick
                    width: 38; height: 5; radius: 2.5
                    y: 8
                    anchors.horizontalCenter: parent.horizontalCenter
                    color: Theme.border
                }
            }
            Loader {
                id: content
                objectName: "sheetContent"
                width: parent.width
                height: parent.height - y
                onLoaded: if ("cornerReserve" in item) item.cornerReserve = layout.cornerReserve
                onStatusChanged: if (status === Loader.Error) hosted.failed()
            }
        }

        FlatButton {
            objectName: "sheetClose"
            anchors { top: parent.top; topMargin: layout.closeTop; right: parent.right; rightMargin: layout.closeRight }
            Accessible.role: Accessible.Button
            Accessible.name: qsTranslate("Dunmar", "Закрыть")
            onClicked: AppModel.closeSheet()
            contentItem: Rectangle {
                implicitWidth: layout.closeSize; implicitHeight: layout.closeSize; radius: layout.closeSize / 2
                color: Theme.line
                Symbol { anchors.centerIn: parent; name: "xmark"; size: 13; font.weight: Font.Bold; color: Theme.secondaryText }
            }
        }

        PanTrack { id: dragTrack }
        DragHandler {
            id: dragHandler
            target: null
            xAxis.enabled: false
            dragThreshold: layout.minimumDrag
            property real lastTranslation: 0
            onTranslationChanged: {
                lastTranslation = translation.y
                host.drag = layout.drag(translation.y)
            }
            onCentroidChanged: dragTrack.moved(centroid.scenePosition, centroid.velocity)
            onActiveChanged: {
                // The drag takes over on a move already past the threshold; a busy
                // program may get no other move before the release. Its velocity
                // counts from the moves after it.
                if (active) {
                    lastTranslation = centroid.scenePosition.y - centroid.scenePressPosition.y
                    dragTrack.pressed(centroid.scenePosition, centroid.velocity)
                    host.drag = layout.drag(lastTranslation)
                    return
                }
                if (layout.closes(lastTranslation, dragTrack.releaseVelocity().y))
                    AppModel.closeSheet()
                dragBack.from = host.drag
                dragBack.start()
            }
        }
    }
    MotionAnimation {
        id: dragBack
        target: host
        property: "drag"
        to: 0
        motion: Curves.spring(0.35, 0.8)
    }
}

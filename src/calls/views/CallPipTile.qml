import QtQuick
import Dunmar.Kit
import Dunmar.Calls

// A picture of the call screen, either over the whole screen or as the small
// tile in a corner. The tile follows a mouse drag and lands in the nearest
// corner; a click swaps the pictures. By keyboard: Space or Return swaps,
// the arrows send the tile to another corner.
Item {
    id: tile
    property CallScreenModel model
    property bool pip: false
    // The tile's frame from the screen's rule, and the drag under way.
    property rect frame: Qt.rect(0, 0, 0, 0)
    property real fullWidth: 0
    property real fullHeight: 0
    property real dragX: 0
    property real dragY: 0
    property bool draggable: true
    default property alias content: body.data

    x: pip ? frame.x + dragX : 0
    y: pip ? frame.y + dragY : 0
    width: pip ? frame.width : fullWidth
    height: pip ? frame.height : fullHeight
    activeFocusOnTab: pip && draggable
    Accessible.role: pip ? Accessible.Button : Accessible.Graphic
    Accessible.name: qsTranslate("Dunmar", "Поменять картинки местами")
    Behavior on x { enabled: tile.pip && !drag.active; MotionAnimation { motion: Curves.spring(0.35, 0.6) } }
    Behavior on y { enabled: tile.pip && !drag.active; MotionAnimation { motion: Curves.spring(0.35, 0.6) } }

    Item {
        id: body
        anchors.fill: parent
        clip: tile.pip
    }
    Rectangle {
        visible: tile.pip
        anchors.fill: parent
        radius: 16
        color: "transparent"
        border.width: tile.activeFocus ? 2 : 1
        border.color: tile.activeFocus ? Theme.accent : Qt.rgba(1, 1, 1, 0.18)
    }

    TapHandler {
        enabled: tile.pip && tile.draggable
        onTapped: tile.model.swapTiles(true)
    }
    DragHandler {
        id: drag
        enabled: tile.pip && tile.draggable
        target: null
        dragThreshold: 6
        onTranslationChanged: if (active) {
            tile.dragX = translation.x
            tile.dragY = translation.y
        }
        // The drag takes over on a move already past the threshold; a busy
        // program may get no other move before the release.
        onActiveChanged: {
            if (active) {
                tile.dragX = centroid.scenePosition.x - centroid.scenePressPosition.x
                tile.dragY = centroid.scenePosition.y - centroid.scenePressPosition.y
            } else {
                tile.drop(tile.frame.x + tile.frame.width / 2 + tile.dragX,
                          tile.frame.y + tile.frame.height / 2 + tile.dragY)
            }
        }
    }
    function drop(centreX, centreY) {
        // The tile springs from where it was let go to the new corner.
        model.dropTile(centreX, centreY, fullWidth, fullHeight)
        dragX = 0
        dragY = 0
    }
    // A corner by keyboard: the centre of the screen's quarter it names.
    function toCorner(corner) {
        drop((corner & 1 ? 0.75 : 0.25) * fullWidth, (corner & 2 ? 0.75 : 0.25) * fullHeight)
    }
    Keys.onPressed: (event) => {
        if (!pip)
            return
        const corner = model.pipCorner
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
            model.swapTiles(true)
        else if (event.key === Qt.Key_Left)
            toCorner(corner & ~1)
        else if (event.key === Qt.Key_Right)
            toCorner(corner | 1)
        else if (event.key === Qt.Key_Up)
            toCorner(corner & ~2)
        else if (event.key === Qt.Key_Down)
            toCorner(corner | 2)
        else
            return
        event.accepted = true
    }
}

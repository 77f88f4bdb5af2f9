import QtQuick
import Dunmar.Reminders.Models
import Dunmar.Kit

// A row that pins or unpins when swiped right and deletes when swiped left.
Item {
    id: swipe
    property bool pinned: false
    default property alias content: holder.data
    signal pin()
    signal remove()
    implicitHeight: holder.childrenRect.height
    clip: true

    Glyph {
        anchors.left: parent.left; anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        name: "push_pin"; size: 16; color: RemindersLook.accent
        opacity: Math.min(1, Math.max(0, holder.x / 60))
    }
    Glyph {
        anchors.right: parent.right; anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        name: "delete"; size: 16; color: RemindersLook.overdue
        opacity: Math.min(1, Math.max(0, -holder.x / 60))
    }
    Item {
        id: holder
        width: swipe.width
        height: childrenRect.height
        Behavior on x { enabled: !drag.active; NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        DragHandler {
            id: drag
            yAxis.enabled: false
            onActiveChanged: {
                if (active)
                    return
                if (holder.x > 70)
                    swipe.pin()
                else if (holder.x < -70)
                    swipe.remove()
                holder.x = 0
            }
        }
    }
}

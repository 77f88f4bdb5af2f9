import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit

// The kit's menu: dark like the sheet and as wide as its longest item. Its
// items are PopupMenuItems.
T.Menu {
    id: menu
    readonly property real widest: {
        let w = 0
        for (let i = 0; i < count; ++i) {
            const item = itemAt(i)
            if (item)
                w = Math.max(w, item.implicitWidth)
        }
        return w
    }
    padding: 6
    margins: 8
    implicitWidth: Math.max(160, widest + leftPadding + rightPadding)
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    modal: false
    focus: true

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90 } }

    contentItem: ListView {
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: false
        clip: true
        currentIndex: menu.currentIndex
    }
    background: Rectangle {
        radius: 12
        color: Theme.menuSurface
        border.width: 1
        border.color: Theme.border
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Computer

// The sheet's scroller: its top as the list's header, then the job cards,
// made only near the view and reused, then the error line. What the view
// shows stays in place while the top grows or shrinks above the cards.
ListView {
    id: list
    required property ComputerSheetModel sheet
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    spacing: 8
    reuseItems: true
    model: sheet.composerShown ? sheet.jobs : null

    // The top takes its new height `height`: while the view's top edge lies
    // in it, the top's own top edge keeps its place on screen, as in a plain
    // column; among the cards, the cards stay where they are.
    function resizeTop(holder, height) {
        if (height === holder.height)
            return
        const within = contentY < holder.y + holder.height
        const shownAt = holder.y - contentY
        holder.height = height
        if (!within)
            return
        forceLayout()
        contentY = holder.y - shownAt
    }

    // The header's height is set here, never bound, so the list's own fixing
    // up of its bounds never runs before the view is moved with the change.
    header: Item {
        id: holder
        width: list.width
        SheetHead {
            id: head
            width: holder.width
            sheet: list.sheet
            onImplicitHeightChanged: list.resizeTop(holder, implicitHeight)
        }
        Component.onCompleted: height = head.implicitHeight
    }

    delegate: ComputerJobCard {
        x: 20
        width: list.width - 40
        sheet: list.sheet
    }

    footer: Item {
        width: list.width
        height: (error.visible ? error.height + 16 : 0) + 24
        Text {
            id: error
            objectName: "computerError"
            visible: list.sheet.error !== ""
            x: 20; y: 16
            width: list.width - 40
            text: list.sheet.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pointSize: 12.5
            color: pal.warning
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        SheetPalette { id: pal }
    }
}

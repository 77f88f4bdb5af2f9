import QtQuick
import Dunmar.Kit
import Dunmar.Computer

// The sheet's scroller: its top, the job cards, the error line, laid out as
// one column, so the view stays where it is while the top changes height.
// The cards are a list the height of the view that moves down their place
// as the sheet scrolls: only the cards near the view are made, and reused.
Flickable {
    id: scroller
    required property ComputerSheetModel sheet
    contentHeight: column.implicitHeight + 24
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Column {
        id: column
        width: scroller.width

        SheetHead {
            objectName: "sheetHead"
            width: column.width
            sheet: scroller.sheet
        }

        Item {
            id: place
            width: column.width
            height: cards.count > 0 ? cards.contentHeight : 0
            // How far down its place the list stands: the part of the place in
            // sight. Set, not bound: the list's height and origin move as it
            // measures the cards it makes.
            property real offset: 0
            property bool placing: false
            function follow() {
                if (placing)
                    return
                placing = true
                // Once more should placing the list have changed its height.
                for (let round = 0; round < 2; ++round) {
                    const tall = height
                    offset = Math.max(0, Math.min(scroller.contentY - y, height - scroller.height))
                    cards.contentY = cards.originY + offset
                    if (height === tall)
                        break
                }
                placing = false
            }
            onHeightChanged: follow()
            onYChanged: follow()
            Connections {
                target: scroller
                function onContentYChanged() { place.follow() }
                function onHeightChanged() { place.follow() }
            }

            ListView {
                id: cards
                objectName: "jobCards"
                x: 20
                y: place.offset
                width: place.width - 40
                height: scroller.height
                interactive: false
                spacing: 8
                reuseItems: true
                model: scroller.sheet.composerShown ? scroller.sheet.jobs : null
                Component.onCompleted: place.follow()
                delegate: ComputerJobCard {
                    width: cards.width
                    sheet: scroller.sheet
                }
            }
        }

        Text {
            objectName: "computerError"
            visible: scroller.sheet.error !== ""
            x: 20
            topPadding: 16
            width: column.width - 40
            text: scroller.sheet.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pointSize: 12.5
            color: pal.warning
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    SheetPalette { id: pal }
}

import QtQuick
import Dunmar.Kit

// The call under way, first in the list column: brings its window back.
CallsButton {
    id: banner
    objectName: "callsBanner"
    required property QtObject view
    property CallsPalette colors: CallsPalette {}
    ringRadius: 16
    Accessible.name: view.bannerTitle + ", " + view.bannerSubtitle + ", " + view.bannerAction
    onClicked: view.returnToCall()
    contentItem: Rectangle {
        implicitHeight: row.implicitHeight + 20
        radius: 16
        color: banner.colors.card
        border.width: 1
        border.color: banner.colors.faded(banner.colors.success, 0.35)
        Row {
            id: row
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24
            spacing: 10
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 30; height: 30; radius: 15
                color: banner.colors.success
                Symbol { anchors.centerIn: parent; name: banner.view.bannerSymbol; size: 13; color: banner.colors.onCall }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 40 - back.width - 10
                spacing: 1
                Text {
                    text: banner.view.bannerTitle
                    textFormat: Text.PlainText
                    font: Theme.font(13.5, Font.Medium)
                    color: banner.colors.ink
                }
                Text {
                    width: parent.width
                    text: banner.view.bannerSubtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.font(12)
                    color: banner.colors.muted
                }
            }
            Text {
                id: back
                anchors.verticalCenter: parent.verticalCenter
                text: banner.view.bannerAction
                textFormat: Text.PlainText
                font: Theme.font(13, Font.Medium)
                color: banner.colors.success
            }
        }
    }
}

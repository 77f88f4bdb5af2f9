import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit

// The kit's tool tip: one line on the menu surface.
T.ToolTip {
    id: tip
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 6
    padding: 8
    delay: 500
    margins: 6
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: Theme.font(12.5)
        color: Theme.primaryText
    }
    background: Rectangle {
        radius: 8
        color: Theme.menuSurface
        border.width: 1
        border.color: Theme.border
    }
}

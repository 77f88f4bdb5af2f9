import QtQuick
import Dunmar.Kit

// The head of a bubble that answers another message: a stripe, the author
// and up to two lines of the answered text. It asks for the width its name
// and text want unwrapped, so the bubble gives it up to its own width; the
// text then wraps at word boundaries. A click anywhere on it (or Return while
// it has the keyboard) calls `tapped`.
Item {
    id: header
    property string name
    property string text
    // In an own bubble: the colours that read on the own fill.
    property bool mine: false
    signal tapped()

    // From the texts' own widths, never from the column's (which follows the header's).
    implicitWidth: Math.ceil(Math.max(nameLine.implicitWidth, textLines.implicitWidth)) + 8 + 3 + 7 + 8
    implicitHeight: lines.implicitHeight + 10
    activeFocusOnTab: false
    Accessible.role: Accessible.Button
    Accessible.name: header.name + ": " + header.text
    Accessible.onPressAction: header.tapped()
    Keys.onReturnPressed: header.tapped()

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: header.mine ? "#ffffff" : Theme.selectedFill
        opacity: header.mine ? 0.16 : 0.7
    }
    Rectangle {
        x: 8; y: 5
        width: 3; height: lines.height
        radius: 1.5
        color: header.mine ? Theme.onAccent : Theme.accent
        opacity: header.mine ? 0.75 : 1
    }
    Column {
        id: lines
        x: 8 + 3 + 7; y: 5
        width: header.width - x - 8
        spacing: 1
        Text {
            id: nameLine
            objectName: "replyName"
            width: parent.width
            text: header.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.font(12, Font.DemiBold)
            color: header.mine ? Theme.onAccent : Theme.accentText
        }
        Text {
            id: textLines
            objectName: "replyText"
            width: parent.width
            text: header.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: Theme.font(12.5)
            color: header.mine ? Theme.onAccent : Theme.mutedText
            opacity: header.mine ? 0.8 : 1
        }
    }
    TapHandler { onTapped: header.tapped() }
}

import QtQuick
import Dunmar.Kit

// A suggested task as a capsule; pressing it hands its text back.
SheetButton {
    id: pill
    property var label // a pillLabel
    text: label ? label.text : ""
    ringRadius: height / 2
    leftPadding: label ? label.horizontalPadding : 0
    rightPadding: leftPadding
    topPadding: label ? label.verticalPadding : 0
    bottomPadding: topPadding
    background: Rectangle { radius: height / 2; color: pill.label ? pill.label.capsuleColor : "transparent" }
    contentItem: Text {
        text: pill.text
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pointSize: pill.label ? pill.label.fontSize : 12.5
        color: pill.label ? pill.label.textColor : "transparent"
    }
}

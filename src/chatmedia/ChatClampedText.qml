import QtQuick
import Dunmar.Kit
import Dunmar.Messenger.Media

// A longer text cut to `lines` lines, selectable, with "Ещё" under it while
// more of it is hidden; "Ещё" shows the whole and asks the room to keep the
// bubble in view. What it decides lives in ChatClampedTextModel.
Column {
    id: clamped
    property string text
    property color color: Theme.primaryText
    property color more: Theme.accentText
    property alias lines: clamp.lines
    property int weight: Font.Normal
    readonly property alias model: clamp
    signal revealWanted()
    // As wide as the text would be on one line, up to the panel's 320.
    readonly property real idealWidth: Math.min(body.implicitWidth, 320)
    spacing: 4

    ChatClampedTextModel {
        id: clamp
        wholeHeight: body.contentHeight
        lineCount: body.lineCount
        onRevealWanted: clamped.revealWanted()
    }

    Item {
        width: parent.width
        height: clamp.shownHeight
        implicitHeight: clamp.shownHeight
        clip: true
        Behavior on height {
            enabled: !ViewEnvironment.reduceMotion
            MotionAnimation { motion: Theme.sheetSpring }
        }
        TextEdit {
            id: body
            objectName: "clampedText"
            width: parent.width
            text: clamped.text
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            selectByKeyboard: true
            wrapMode: TextEdit.Wrap
            font: Theme.font(13.5, clamped.weight)
            color: clamped.color
            selectionColor: Theme.accent
            selectedTextColor: Theme.onAccent
            activeFocusOnTab: false
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    FlatButton {
        id: moreButton
        objectName: "clampedMore"
        visible: clamp.moreShown
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTranslate("Dunmar", "Ещё")
        Accessible.onPressAction: clamp.expand()
        onClicked: clamp.expand()
        Keys.onReturnPressed: clamp.expand()
        Keys.onSpacePressed: clamp.expand()
        contentItem: Text {
            text: qsTranslate("Dunmar", "Ещё")
            textFormat: Text.PlainText
            font: Theme.font(12.5, Font.DemiBold)
            color: clamped.more
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: -2 }
            height: 2
            radius: 1
            color: clamped.more
            visible: moreButton.activeFocus
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Messenger

// The row of the six quick reactions: the chosen one lit, a click or Space
// or Return on another makes it the reaction a double click puts.
Row {
    id: picker
    objectName: "quickReactionPicker"
    spacing: 6

    ChatQuickReactionPickerModel { id: decide }

    Repeater {
        model: decide.choices
        delegate: PressButton {
            id: disc
            required property string modelData
            readonly property bool chosen: modelData === decide.chosen
            objectName: "quickReaction_" + modelData
            scale_: 0.86
            focusPolicy: Qt.StrongFocus
            activeFocusOnTab: true
            // Marked for assistive technology as the one in use.
            checked: chosen
            Accessible.role: Accessible.Button
            Accessible.name: modelData
            Accessible.checkable: true
            Accessible.checked: chosen
            Accessible.onPressAction: decide.choose(modelData)
            Keys.onReturnPressed: decide.choose(modelData)
            Keys.onEnterPressed: decide.choose(modelData)
            onClicked: decide.choose(modelData)

            contentItem: Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 20
                color: disc.chosen ? Qt.alpha(Theme.accent, 0.3) : Theme.selectedFill
                border.width: disc.visualFocus ? 2 : 1.5
                border.color: disc.visualFocus ? Theme.primaryText : disc.chosen ? Qt.alpha(Theme.accent, 0.9) : "transparent"
                Behavior on color { MotionColorAnimation { motion: Curves.spring(0.35, 0.6) } }
                Text {
                    anchors.centerIn: parent
                    text: disc.modelData
                    textFormat: Text.PlainText
                    font: Theme.font(22)
                }
            }
        }
    }
}

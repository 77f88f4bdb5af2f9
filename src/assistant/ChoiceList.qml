import QtQuick

// The ticks of a choice: one row per choice, a filled circle when it is picked;
// a click or Space toggles it.
Column {
    id: list
    property var choices: []
    signal toggled(string choiceId)
    spacing: 4

    // A toggle gives new choices and new rows: the focus stays on the same row.
    property int focusIndex: -1

    Repeater {
        model: list.choices
        onItemAdded: (index, item) => {
            if (index === list.focusIndex) {
                list.focusIndex = -1;
                item.forceActiveFocus(Qt.TabFocusReason);
            }
        }
        delegate: ChatButton {
            required property var modelData
            required property int index
            width: list.width
            fill: "transparent"
            ink: "#e9e9ed"
            // A checkable button is a check box for assistive tools.
            checkable: true
            checked: modelData.picked
            text: (modelData.picked ? "◉ " : "○ ") + modelData.title + (modelData.detail ? " — " + modelData.detail : "")
            Accessible.name: modelData.title
            onClicked: {
                list.focusIndex = activeFocus ? index : -1;
                list.toggled(modelData.id);
            }
        }
    }
}

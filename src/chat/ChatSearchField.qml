import QtQuick
import Dunmar.Kit
import Dunmar.People

// The messenger's search box: a glass, the field with "Поиск чата", and a
// clear button while there is text. The caller owns `text`.
Rectangle {
    id: box
    property string text: ""
    property alias fieldFocus: field.activeFocus
    signal edited(string text)

    function clear() { box.edited("") }
    function takeFocus() { field.forceActiveFocus(Qt.TabFocusReason) }

    implicitHeight: 38
    radius: 12
    color: Theme.deepSurface
    border.width: 1
    border.color: field.activeFocus ? Theme.accent : Theme.border

    Row {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "magnifyingglass"
            size: 14
            bold: true
            color: Theme.dimText
        }
        InputField {
            id: field
            objectName: "chatSearchField"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 22 - (clearButton.visible ? clearButton.width + 8 : 0)
            ground: "transparent"
            background: Item {}
            leftPadding: 0
            rightPadding: 0
            topPadding: 6
            bottomPadding: 6
            font: Theme.font(15)
            placeholderText: qsTranslate("Dunmar", "Поиск чата")
            placeholderTextColor: Theme.dimText
            Accessible.name: qsTranslate("Dunmar", "Поиск чата")
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            text: box.text
            onTextEdited: box.edited(text)
            Keys.onEscapePressed: (event) => {
                if (text === "") { event.accepted = false; return }
                box.clear()
            }
        }
        CardButton {
            id: clearButton
            visible: box.text !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: qsTranslate("Dunmar", "Очистить")
            radius: 10
            contentItem: Symbol { name: "xmark.circle.fill"; size: 15; color: Theme.dimText }
            onClicked: box.clear()
        }
    }
}

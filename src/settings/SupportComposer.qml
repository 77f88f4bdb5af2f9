import QtQuick
import QtQuick.Controls.Basic as Basic
import Dunmar.Kit

// The composer of a support conversation: a field of one to four lines and
// the round send button. Return sends, Shift+Return breaks the line.
Item {
    id: composer
    property alias text: field.text
    property alias prompt: field.placeholderText
    property bool canSend: false
    property bool dimmed: true
    property bool sending: false
    signal send()
    implicitHeight: Math.max(fieldFrame.height, 42) + 20

    function takeFocus() { field.forceActiveFocus() }

    Rectangle {
        id: fieldFrame
        x: 0; y: 10
        width: parent.width - 42 - 10
        height: Math.min(field.contentHeight, field.font.pixelSize * 1.35 * 4) + 22
        radius: 20
        color: Theme.controlSurface
        border.width: 1
        border.color: field.activeFocus ? (Theme.plain ? Qt.rgba(48 / 255, 80 / 255, 143 / 255, 1) : Qt.rgba(93 / 255, 82 / 255, 148 / 255, 1))
                                        : Theme.line
        Flickable {
            id: scroller
            anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 11; bottomMargin: 11 }
            contentHeight: field.contentHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            TextEdit {
                id: field
                objectName: "supportField"
                property string placeholderText
                width: scroller.width
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.knob
                selectionColor: Theme.accent
                selectByMouse: true
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: placeholderText
                onCursorRectangleChanged: {
                    if (cursorRectangle.y < scroller.contentY)
                        scroller.contentY = cursorRectangle.y
                    else if (cursorRectangle.y + cursorRectangle.height > scroller.contentY + scroller.height)
                        scroller.contentY = cursorRectangle.y + cursorRectangle.height - scroller.height
                }
                Text {
                    visible: field.length === 0 && field.preeditText === ""
                    text: field.placeholderText
                    textFormat: Text.PlainText
                    font: field.font
                    color: Theme.dimText
                }
            }
        }
        SendOnReturn {
            field: field
            onSend: composer.send()
        }
    }

    PressButton {
        id: sendButton
        objectName: "supportSend"
        scale_: 0.94
        anchors { right: parent.right; bottom: fieldFrame.bottom }
        enabled: composer.canSend
        opacity: composer.dimmed ? 0.5 : 1
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTranslate("Dunmar", "Отправить")
        onClicked: composer.send()
        contentItem: Rectangle {
            implicitWidth: 42; implicitHeight: 42
            radius: 21
            color: Theme.accent
            Symbol {
                anchors.centerIn: parent
                name: composer.sending ? "ellipsis" : "arrow.up"
                size: 15
                bold: true
                color: Theme.plain ? "white" : Theme.sheetBackground
            }
        }
    }
}

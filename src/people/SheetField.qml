import QtQuick
import Dunmar.Kit
import Dunmar.People.Models

// The one text field of the people forms: a prompt in the muted colour, one
// line or growing from 2 to 5 lines, on a rounded card.
FocusScope {
    id: field
    property string placeholder
    property alias text: edit.text
    property bool multiLine: false
    readonly property real lineHeight: Math.ceil(metrics.height)
    implicitWidth: 200
    implicitHeight: multiLine ? Math.max(46, Math.min(5, Math.max(2, edit.lineCount)) * lineHeight + 16 + 16) : 46
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.name: placeholder

    FontMetrics { id: metrics; font: edit.font }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: PeopleLook.card
        border.width: field.activeFocus ? 1 : 0
        border.color: PeopleLook.strongAccent
    }
    Flickable {
        id: flick
        anchors { fill: parent; leftMargin: 12; rightMargin: 12; topMargin: field.multiLine ? 8 : 0; bottomMargin: field.multiLine ? 8 : 0 }
        contentWidth: width
        contentHeight: Math.max(height, edit.implicitHeight)
        clip: true
        interactive: field.multiLine && edit.implicitHeight > height
        TextEdit {
            id: edit
            objectName: field.objectName + "Edit"
            focus: true
            width: flick.width
            height: Math.max(flick.height, implicitHeight)
            verticalAlignment: field.multiLine ? TextEdit.AlignTop : TextEdit.AlignVCenter
            topPadding: field.multiLine ? 8 : 0
            bottomPadding: field.multiLine ? 8 : 0
            wrapMode: field.multiLine ? TextEdit.Wrap : TextEdit.NoWrap
            textFormat: TextEdit.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 15
            color: PeopleLook.primaryText
            selectionColor: PeopleLook.strongAccent
            selectedTextColor: PeopleLook.onStrongAccent
            selectByMouse: true
            // Tab moves on, never into the text.
            Keys.onTabPressed: field.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: field.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            Keys.onReturnPressed: (event) => {
                // One-line fields take no line breaks: Return moves on.
                if (!field.multiLine) { field.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason); event.accepted = true }
                else event.accepted = false
            }
            onCursorRectangleChanged: {
                if (cursorRectangle.y < flick.contentY) flick.contentY = cursorRectangle.y
                else if (cursorRectangle.y + cursorRectangle.height > flick.contentY + flick.height)
                    flick.contentY = cursorRectangle.y + cursorRectangle.height - flick.height
            }
            Text {
                anchors.fill: parent
                topPadding: edit.topPadding
                verticalAlignment: field.multiLine ? Text.AlignTop : Text.AlignVCenter
                visible: edit.text === "" && !edit.preeditText
                text: field.placeholder
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: edit.font
                color: PeopleLook.muted
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        propagateComposedEvents: true
        onPressed: (mouse) => { edit.forceActiveFocus(Qt.MouseFocusReason); mouse.accepted = false }
    }
}

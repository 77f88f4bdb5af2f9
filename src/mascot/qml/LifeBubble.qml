import QtQuick
import Dunmar.Kit
import Dunmar.Mascot

// The mascot's speech bubble: its line, at most three lines within 206 pt,
// and a row of reply buttons when it asks. A button reports its choice's id.
Item {
    id: bubble
    property string text
    property var choices: []
    signal chosen(string id)
    implicitWidth: Math.min(206, content.implicitWidth + 20)
    implicitHeight: content.implicitHeight + 12

    LifePalette { id: colours }
    LifeBubbleModel { id: decide; choices: bubble.choices }

    LifeCard {
        anchors.fill: parent
        radius: 12
        fill: colours.bubbleFill
        border: colours.bubbleBorder
        shadow: Qt.rgba(0, 0, 0, 0.3)
        shadowRadius: 8
        shadowOffset: Qt.point(0, 3)
    }
    Column {
        id: content
        x: 10; y: 6
        spacing: 6
        Text {
            id: said
            objectName: "lifeBubbleText"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: Math.min(implicitWidth, 206 - 20)
            text: bubble.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font: Theme.font(11.5, Font.Medium)
            color: colours.mainText
            // A new line fades in.
            onTextChanged: fadeIn.restart()
            NumberAnimation on opacity { id: fadeIn; from: 0; to: 1; duration: 180; easing.type: Easing.OutQuad }
        }
        Row {
            objectName: "lifeBubbleButtons"
            visible: decide.buttons.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            Repeater {
                model: decide.buttons
                FlatButton {
                    required property var modelData
                    objectName: "lifeChoice-" + modelData.id
                    focusPolicy: Qt.StrongFocus
                    text: modelData.title
                    leftPadding: 11; rightPadding: 11; topPadding: 3; bottomPadding: 3
                    Accessible.name: text
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: bubble.chosen(modelData.id)
                    contentItem: Text {
                        text: modelData.title
                        textFormat: Text.PlainText
                        font: Theme.font(11.5, modelData.bold ? Font.DemiBold : Font.Normal)
                        color: modelData.textColor
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: modelData.fill
                        border.width: parent.visualFocus ? 1 : 0
                        border.color: colours.mainText
                    }
                }
            }
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Mascot

// The title of the assistant page's header: the product name and its
// promise, or, while the page's mascot speaks, its line in a bubble whose
// tail points back at the mascot. It takes no taps.
//   AssistantTitle {}
Item {
    id: title
    readonly property alias model: decide
    implicitWidth: words.implicitWidth
    implicitHeight: Math.max(words.implicitHeight, bubbleRow.implicitHeight)
    enabled: false

    AssistantTitleModel { id: decide }
    DeskPalette { id: colours }

    Column {
        id: words
        objectName: "assistantTitleWords"
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1
        opacity: decide.showsLine ? 0 : 1
        Behavior on opacity { MotionAnimation { motion: Curves.easeOut(0.2) } }
        Text {
            text: decide.title
            textFormat: Text.PlainText
            font: Theme.font(18, Font.Medium)
            color: colours.title
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            text: decide.subtitle
            textFormat: Text.PlainText
            font: Theme.font(12, Font.Normal)
            color: colours.subtitle
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Row {
        id: bubbleRow
        objectName: "assistantTitleBubble"
        anchors.verticalCenter: parent.verticalCenter
        visible: opacity > 0
        opacity: decide.showsLine ? 1 : 0
        Behavior on opacity { MotionAnimation { motion: Curves.easeOut(0.2) } }
        BubbleTail {
            anchors.verticalCenter: parent.verticalCenter
            width: 8; height: 12
            color: colours.bubbleFill
        }
        Rectangle {
            width: said.width + 24
            height: said.height + 16
            radius: 13
            color: colours.bubbleFill
            Text {
                id: said
                objectName: "assistantTitleLine"
                x: 12; y: 8
                // As wide as the header lets it, two lines at most.
                width: Math.min(implicitWidth, Math.max(0, title.width - 8 - 24))
                text: decide.last
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Theme.font(13.5, Font.Medium)
                color: colours.title
                Accessible.role: Accessible.StaticText
                Accessible.name: decide.last
                Behavior on text {
                    SequentialAnimation {
                        NumberAnimation { target: said; property: "opacity"; to: 0; duration: 100 }
                        PropertyAction {}
                        NumberAnimation { target: said; property: "opacity"; to: 1; duration: 100 }
                    }
                }
            }
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Mascot

// The mascot of the messages pane: it steps out while the mascot is away
// for coffee or leaves with its colleague, says its part of the desk
// mascots' talk and "Ура, кофе! Пошли" when the coffee is handed over.
//   MessagesMascot { size: 66 }
Item {
    id: pane
    property real size: 66
    // The shared life unless a host gives another.
    property alias life: decide.life
    readonly property alias model: decide
    implicitWidth: desk.implicitWidth
    implicitHeight: size

    MessagesMascotModel { id: decide; figure: desk.figure }
    LifePalette { id: colours }

    // The mascot at its laptop; while the life has it away the desk shows an empty place.
    DeskMascot {
        id: desk
        objectName: "messagesDesk"
        figureName: "messagesMascot"
        anchors.centerIn: parent
        width: implicitWidth; height: pane.size
        role: "messages"
        size: pane.size
        absent: decide.absent
    }

    // Both bubbles end 6 pt left of the mascot and start 12 pt above it.
    Text {
        objectName: "messagesStageLine"
        visible: decide.stageLine !== "" && !bubble.visible
        anchors.right: desk.left
        anchors.rightMargin: 6
        y: desk.y - 12
        // One line that stops 12 pt short of the window's leading edge.
        width: desk.model.bubbleWidth(implicitWidth, desk.mapToItem(null, -6 + 0 * pane.x * pane.y, 0).x)
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: decide.stageLine
        text: decide.stageLine
        textFormat: Text.PlainText
        font: Theme.font(12, Font.Medium)
        color: colours.mainText
    }
    LifeCard {
        id: bubble
        objectName: "messagesCoffeeBubble"
        anchors.right: desk.left
        anchors.rightMargin: 6
        y: desk.y - 12
        width: said.implicitWidth + 20
        height: said.implicitHeight + 12
        radius: 11
        fill: colours.bubbleFill
        border: colours.bubbleBorder
        visible: opacity > 0.05 // the spring's small rebound past nothing stays hidden
        opacity: decide.bubbleShown ? 1 : 0
        Behavior on opacity { MotionAnimation { motion: Curves.spring(0.5, 0.8) } }
        Text {
            id: said
            objectName: "messagesCoffeeText"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            x: 10; y: 6
            text: decide.bubbleText
            textFormat: Text.PlainText
            font: Theme.font(12, Font.Medium)
            color: colours.mainText
        }
    }
}

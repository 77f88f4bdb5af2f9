import QtQuick

// The mascot's cup of coffee with rising steam, drawn at 38 × 38 and sized by
// the item's scale.
Item {
    id: cup
    width: 38
    height: 38

    // Steam: two wisps that rise and fade.
    Repeater {
        model: 2
        Rectangle {
            id: wisp
            required property int index
            x: 13 + index * 8
            width: 3
            height: 8
            radius: 1.5
            color: "#f3efe6"
            SequentialAnimation on y {
                loops: Animation.Infinite
                running: cup.visible
                NumberAnimation { from: 10; to: 2; duration: 1400 + wisp.index * 300 }
            }
            SequentialAnimation on opacity {
                loops: Animation.Infinite
                running: cup.visible
                NumberAnimation { from: 0.8; to: 0; duration: 1400 + wisp.index * 300 }
            }
        }
    }
    // The handle behind the body.
    Rectangle {
        x: 24
        y: 19
        width: 9
        height: 9
        radius: 4.5
        color: "transparent"
        border.width: 2.5
        border.color: "#f3efe6"
    }
    // The body and the coffee.
    Rectangle {
        x: 8
        y: 16
        width: 19
        height: 15
        radius: 4
        color: "#f3efe6"
        Rectangle {
            x: 2
            y: 1.5
            width: parent.width - 4
            height: 3
            radius: 1.5
            color: "#7a4b2a"
        }
    }
    // The saucer.
    Rectangle {
        x: 5
        y: 31
        width: 25
        height: 3
        radius: 1.5
        color: "#e2dccf"
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Voiceflow.Models

// The live text of a recording: the older text still, the last tokens each
// animated from its birth (words fade in rising, fillers grey, struck in
// red and gone, punctuation pops in), and a blinking caret. LiveTextRuns
// decides what is shown and how each run looks at the moment drawn.
Item {
    id: view
    property alias flow: runs.flow
    property alias caret: runs.caret
    property alias hidePunctuation: runs.hidePunctuation
    property real size: 18
    property real lineSpacing: 4
    property color color: Theme.primaryText
    // Shown while there is no text yet.
    property string placeholder: ""
    readonly property alias runs: runs
    clip: true
    Accessible.role: Accessible.StaticText
    Accessible.name: runs.empty ? placeholder : runs.plainText

    LiveTextRuns { id: runs; strict: Theme.plain }

    // Frames only while something moves; a rebuild starts them again.
    FrameBeat {
        running: runs.animating && view.visible
        onBeat: runs.tick()
    }

    Text {
        anchors.bottom: parent.bottom
        width: parent.width
        visible: runs.empty && view.placeholder !== ""
        text: view.placeholder
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.font(view.size)
        color: view.color
    }

    Flow {
        id: flowed
        objectName: "liveTextRuns"
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 0
        visible: !runs.empty || runs.caret && view.placeholder === ""

        Text {
            visible: runs.still !== ""
            width: Math.min(implicitWidth, flowed.width)
            text: runs.still
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            bottomPadding: view.lineSpacing
            font: Theme.font(view.size)
            color: view.color
        }
        Repeater {
            model: runs
            Text {
                id: run
                required property string runText
                required property int kind
                required property real born
                readonly property real age: runs.time - born
                readonly property color shade: runs.colour(kind, age, view.color)
                text: run.runText
                textFormat: Text.PlainText
                bottomPadding: view.lineSpacing
                font: Theme.font(view.size)
                color: shade
                opacity: runs.opacity(kind, age)
                transform: [
                    Scale {
                        origin.x: run.width / 2
                        origin.y: run.height / 2
                        xScale: runs.scale(run.kind, run.age)
                        yScale: xScale
                    },
                    Translate { y: runs.drop(run.kind, run.age) }
                ]
                Rectangle {
                    readonly property real share: runs.strike(run.kind, run.age)
                    visible: share > 0
                    y: (run.height - run.bottomPadding) / 2 + 1
                    width: share * run.width
                    height: 1.4
                    color: run.shade
                }
            }
        }
        Text {
            objectName: "liveTextCaret"
            visible: runs.caret
            text: runs.caretText
            textFormat: Text.PlainText
            bottomPadding: view.lineSpacing
            font: Theme.font(view.size)
            color: runs.caretColour(view.color)
            opacity: runs.caretOpacity(runs.time)
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Assistant.Models

// The words heard so far, centred on as many lines as they need; the newest
// word is the brightest and each new word rises into place.
CenteredFlow {
    id: words
    property string text
    readonly property bool reduceMotion: ViewEnvironment.reduceMotion
    readonly property var list: text.split(" ").filter(w => w.length > 0)
    spacing: 7
    lineSpacing: 2
    Accessible.role: Accessible.StaticText
    Accessible.name: list.join(" ")

    // One element per position: a word corrected in place stays the same element.
    ListModel { id: shown }
    onListChanged: {
        for (let i = 0; i < list.length; ++i) {
            if (i < shown.count) {
                if (shown.get(i).word !== list[i])
                    shown.setProperty(i, "word", list[i])
            } else {
                shown.append({ word: list[i] })
            }
        }
        if (shown.count > list.length)
            shown.remove(list.length, shown.count - list.length)
    }
    Component.onCompleted: listChanged()

    Repeater {
        model: shown
        delegate: Text {
            id: shownWord
            required property int index
            required property string word
            text: word
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 26
            font.weight: Font.Medium
            font.letterSpacing: -0.4
            color: index === words.list.length - 1 ? Theme.primaryText : Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, 0.72)
            opacity: 0
            transform: Translate { id: rise; y: words.reduceMotion ? 0 : 6 }
            Component.onCompleted: appear.start()
            ParallelAnimation {
                id: appear
                NumberAnimation { target: shownWord; property: "opacity"; to: 1; duration: 320; easing.type: Easing.OutCubic }
                NumberAnimation { target: rise; property: "y"; to: 0; duration: words.reduceMotion ? 0 : 320; easing.type: Easing.OutCubic }
            }
        }
    }
}

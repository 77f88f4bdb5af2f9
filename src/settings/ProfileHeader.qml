import QtQuick
import Dunmar.Kit
import Dunmar.Desktop
import Dunmar.Mascot
import Dunmar.Settings.Models

// The card at the top of the settings list: the user's mascot (or initial),
// their name and whether they are signed in. Clicking it opens the profile.
Item {
    id: card
    required property QtObject app
    // The profile page is open: a ring over the card.
    property bool selected: false
    signal chosen()
    objectName: "profileHeader"
    readonly property alias model: decide
    implicitHeight: Math.max(decide.mascotShown ? 52 : 56, texts.implicitHeight) + 28
    scale: button.pressed ? 0.98 : 1
    Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }

    readonly property color textColor: Theme.plain ? Qt.rgba(232 / 255, 236 / 255, 243 / 255, 1) : Qt.rgba(233 / 255, 233 / 255, 237 / 255, 1)
    readonly property color tile: Theme.plain ? Qt.rgba(24 / 255, 36 / 255, 65 / 255, 1) : Qt.rgba(43 / 255, 39 / 255, 65 / 255, 1)
    readonly property color tileLit: Theme.plain ? Qt.rgba(34 / 255, 50 / 255, 90 / 255, 1) : Qt.rgba(66 / 255, 58 / 255, 106 / 255, 1)

    ProfileHeaderModel { id: decide; cloud: card.app.cloud; localName: card.app.settings.myName }

    Rectangle {
        anchors.fill: parent
        radius: 20
        color: Theme.plain ? Qt.rgba(20 / 255, 27 / 255, 42 / 255, 1) : Qt.rgba(27 / 255, 29 / 255, 41 / 255, 1)
    }

    Item {
        id: avatar
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: decide.mascotShown ? 64 : 56
        height: decide.mascotShown ? 52 : 56
        Mascot {
            objectName: "profileHeaderMascot"
            visible: decide.mascotShown
            anchors.centerIn: parent
            size: 64
            mood: "idle"
            still: false
            interactive: false
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTranslate("Dunmar", "Дунмар")
        }
        // The initial, made only while mascots are hidden.
        Loader {
            active: !decide.mascotShown
            visible: active
            anchors.fill: parent
            sourceComponent: Rectangle {
                radius: width / 2
                gradient: Gradient {
                    GradientStop { position: 0; color: card.tileLit }
                    GradientStop { position: 1; color: card.tile }
                }
                Text {
                    objectName: "profileHeaderInitial"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.centerIn: parent
                    text: decide.initial
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 22
                    font.weight: Font.Medium
                    color: card.textColor
                }
            }
        }
    }

    Column {
        id: texts
        anchors { left: avatar.right; leftMargin: 14; right: chevron.left; rightMargin: 14; verticalCenter: parent.verticalCenter }
        spacing: 3
        Text {
            objectName: "profileHeaderName"
            width: parent.width
            text: decide.name
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: Font.Medium
            color: card.textColor
        }
        Text {
            objectName: "profileHeaderAccount"
            width: parent.width
            text: decide.accountLine
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.plain ? Qt.rgba(134 / 255, 145 / 255, 166 / 255, 1) : Qt.rgba(147 / 255, 151 / 255, 171 / 255, 1)
        }
    }

    Symbol {
        id: chevron
        anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
        name: "chevron.right"
        size: 13
        color: Theme.plain ? Qt.rgba(103 / 255, 113 / 255, 135 / 255, 1) : Qt.rgba(117 / 255, 121 / 255, 140 / 255, 1)
    }

    // The whole card takes the click, by mouse and by keyboard.
    DeskButton {
        id: button
        objectName: "profileHeaderButton"
        anchors.fill: parent
        text: decide.title
        Accessible.description: decide.description
        ringRadius: 20
        background: Item {}
        contentItem: Item {}
        onClicked: card.chosen()
    }

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: "transparent"
        border.width: 1.5
        border.color: Theme.plain ? Qt.rgba(92 / 255, 134 / 255, 216 / 255, 1) : Qt.rgba(145 / 255, 132 / 255, 217 / 255, 1)
        opacity: 0.7
        visible: card.selected
    }
}

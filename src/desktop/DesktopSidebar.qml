import QtQuick
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.Desktop.Models

// The left column of the desktop: the product's name, the entries of the
// pages, the voice button and the settings entry at the foot.
Item {
    id: sidebar
    required property QtObject app
    objectName: "desktopSidebar"
    readonly property alias model: decide
    width: 230
    height: parent ? parent.height : 660

    SidebarModel {
        id: decide
        navigation: app.nav
        recording: app.voice ? app.voice.recording : false
    }

    // The sheet colour under a 22 % black veil, as one opaque fill.
    Rectangle { anchors.fill: parent; color: Qt.tint(Theme.sheetBackground, Qt.rgba(0, 0, 0, 0.22)) }
    Rectangle {
        anchors { top: parent.top; bottom: parent.bottom; right: parent.right }
        width: 1
        color: Theme.knob
        opacity: 0.06
    }

    Column {
        id: top
        x: 12
        width: parent.width - 24
        spacing: 4

        Item {
            width: parent.width
            height: 8 + (figure.visible ? figure.height + 6 : 0) + name.implicitHeight + 18
            SidebarMascot {
                id: figure
                objectName: "sidebarCorner"
                visible: decide.mascotShown
                y: 8
                width: parent.width
                size: 96
                voiceBusy: app.voice ? app.voice.busy : false
            }
            Text {
                id: name
                objectName: "sidebarProductName"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                y: figure.visible ? 8 + figure.height + 6 : 8
                anchors.horizontalCenter: parent.horizontalCenter
                text: decide.productName
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Medium
                color: Theme.knob
            }
        }

        Repeater {
            model: decide.tabKeys
            delegate: SidebarEntryRow {
                required property string modelData
                entry: decide.entryMap[modelData]
                onChosen: key => decide.choose(key)
            }
        }
        Item {
            width: parent.width
            height: 17
            visible: decide.deskKeys.length > 0
            Rectangle { y: 8; width: parent.width; height: 1; color: Theme.knob; opacity: 0.06 }
        }
        Repeater {
            model: decide.deskKeys
            delegate: SidebarEntryRow {
                required property string modelData
                entry: decide.entryMap[modelData]
                onChosen: key => decide.choose(key)
            }
        }
    }

    Column {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 12; rightMargin: 12; bottomMargin: 16 }
        spacing: 4

        DeskButton {
            id: voice
            objectName: "sidebarVoice"
            visible: decide.voiceShown
            width: parent.width
            height: 40
            text: decide.voiceTitle
            ringRadius: 12
            background: Rectangle { radius: 12; color: Theme.accent }
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    Symbol {
                        name: decide.voiceSymbol
                        size: 13.5
                        color: Theme.onAccent
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: decide.voiceTitle
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Theme.onAccent
                    }
                }
            }
            onClicked: decide.startVoice()
        }
        Item { width: 1; height: 4 }
        Repeater {
            model: decide.footKeys
            delegate: SidebarEntryRow {
                required property string modelData
                entry: decide.entryMap[modelData]
                onChosen: key => decide.choose(key)
            }
        }
    }
}

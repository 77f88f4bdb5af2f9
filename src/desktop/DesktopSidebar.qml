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

    // The entries scroll above the foot rather than run under it, and the corner
    // mascot gives its room up first when the window is too short for both.
    // The entries' height with the figure shown, whether or not it is (reckoned from
    // the rows, not read off the column, whose height follows the figure).
    readonly property int rows: decide.tabKeys.length + decide.deskKeys.length
    readonly property bool divided: decide.deskKeys.length > 0
    readonly property real roomWithFigure: 8 + figure.height + 6 + name.implicitHeight + 18
                                           + rows * 34 + (divided ? 17 : 0) + (rows + (divided ? 1 : 0)) * 4
    Flickable {
        id: entries
        objectName: "sidebarEntries"
        anchors { top: parent.top; left: parent.left; right: parent.right; bottom: foot.top; bottomMargin: 4 }
        contentWidth: width
        contentHeight: top.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        // Keeps the entry that has the keyboard in view.
        function reveal(item) {
            const y = item.mapToItem(top, 0, 0).y
            if (y < contentY)
                contentY = y
            else if (y + item.height > contentY + height)
                contentY = Math.min(contentHeight - height, y + item.height - height)
        }

    Column {
        id: top
        x: 12
        width: parent.width - 24
        spacing: 4

        Item {
            id: header
            width: parent.width
            height: 8 + (figure.visible ? figure.height + 6 : 0) + name.implicitHeight + 18
            SidebarMascot {
                id: figure
                objectName: "sidebarCorner"
                visible: decide.mascotShown && entries.height >= sidebar.roomWithFigure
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
                onActiveFocusChanged: if (activeFocus) entries.reveal(this)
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
                onActiveFocusChanged: if (activeFocus) entries.reveal(this)
            }
        }
    }
    }

    Column {
        id: foot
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

import QtQuick
import Dunmar.Kit
import Dunmar.Desktop.Models

// The card that offers a newer release, in the window's bottom-right corner:
// title, version line, the package line of a packaged build, up to four lines
// of notes, "Скачать" and "Позже". Empty while nothing is on offer.
Item {
    id: banner
    property QtObject app
    objectName: "updateBanner"
    readonly property QtObject updates: ReleaseCheck
    readonly property bool shown: updates.offered
    implicitWidth: 300 + 40
    implicitHeight: card.height + 40

    // Desk palette roles, strict and mascot looks.
    readonly property color accent: Theme.plain ? Qt.rgba(136 / 255, 168 / 255, 236 / 255, 1) : Qt.rgba(181 / 255, 171 / 255, 252 / 255, 1)
    readonly property color primaryText: Theme.plain ? Qt.rgba(232 / 255, 236 / 255, 243 / 255, 1) : Qt.rgba(233 / 255, 233 / 255, 237 / 255, 1)
    readonly property color mutedText: Theme.plain ? Qt.rgba(134 / 255, 145 / 255, 166 / 255, 1) : Qt.rgba(147 / 255, 151 / 255, 171 / 255, 1)
    readonly property color notesText: Theme.plain ? Qt.rgba(205 / 255, 213 / 255, 227 / 255, 1) : Qt.rgba(207 / 255, 211 / 255, 229 / 255, 1)
    readonly property color onAction: Theme.plain ? Qt.rgba(1, 1, 1, 1) : Qt.rgba(22 / 255, 24 / 255, 38 / 255, 1)
    readonly property color action: Theme.plain ? Qt.rgba(92 / 255, 134 / 255, 216 / 255, 1) : Qt.rgba(145 / 255, 132 / 255, 217 / 255, 1)
    readonly property color cardFill: Theme.plain ? Qt.rgba(20 / 255, 27 / 255, 42 / 255, 1) : Qt.rgba(27 / 255, 29 / 255, 41 / 255, 1)
    readonly property color cardEdge: Theme.plain ? Qt.rgba(52 / 255, 64 / 255, 90 / 255, 1) : Qt.rgba(63 / 255, 66 / 255, 77 / 255, 1)

    // What the card shows while it leaves: the last release's texts.
    property string versionLine: ""
    property string notes: ""
    function follow() {
        if (updates.offered) {
            versionLine = updates.versionLine
            notes = updates.notes
        }
    }
    Connections {
        target: banner.updates
        function onAvailableChanged() { banner.follow() }
    }
    Component.onCompleted: follow()

    Item {
        id: card
        objectName: "updateCard"
        x: 20
        width: 300
        height: rows.implicitHeight + 32
        y: banner.shown ? 20 : banner.height
        opacity: banner.shown ? 1 : 0
        visible: opacity > 0
        Behavior on y { enabled: banner.updates.animated && !ViewEnvironment.reduceMotion; NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
        Behavior on opacity { enabled: banner.updates.animated && !ViewEnvironment.reduceMotion; NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
        // A pane, not an alert: an alert is announced as it is made, hidden or not.
        Accessible.role: Accessible.Pane
        Accessible.name: banner.updates.title

        Rectangle { // the shadow: black at 45 %, 8 below
            anchors.fill: parent
            anchors.topMargin: 8
            anchors.bottomMargin: -8
            radius: 18
            color: Qt.rgba(0, 0, 0, 0.45)
        }
        Rectangle {
            anchors.fill: parent
            radius: 18
            color: banner.cardFill
            border.width: 1
            border.color: banner.cardEdge
        }

        Column {
            id: rows
            x: 16; y: 16
            width: parent.width - 32
            spacing: 8

            Row {
                spacing: 8
                Symbol { name: "arrow.down.circle.fill"; size: 16; color: banner.accent; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    objectName: "updateTitle"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: banner.updates.title
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: banner.primaryText
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Text {
                objectName: "updateVersion"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                elide: Text.ElideRight
                text: banner.versionLine
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: banner.mutedText
            }
            Text {
                objectName: "updatePackageLine"
                visible: text !== ""
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                text: banner.updates.packageLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: banner.mutedText
            }
            Text {
                id: notesView
                objectName: "updateNotes"
                visible: banner.notes !== ""
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                text: banner.notes
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: banner.notesText
            }
            Row {
                spacing: 10
                topPadding: 2
                DeskButton {
                    id: download
                    objectName: "updateDownload"
                    text: banner.updates.downloadLabel
                    height: 34
                    leftPadding: 16; rightPadding: 16
                    ringRadius: 17
                    enabled: banner.shown
                    background: Rectangle { radius: 17; color: banner.action }
                    contentItem: Text {
                        text: download.text
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: banner.onAction
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: banner.updates.openDownload()
                }
                DeskButton {
                    id: later
                    objectName: "updateLater"
                    text: banner.updates.laterLabel
                    height: 34
                    leftPadding: 8; rightPadding: 8
                    enabled: banner.shown
                    contentItem: Text {
                        text: later.text
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        color: banner.mutedText
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: banner.updates.postpone()
                }
            }
        }
    }
}

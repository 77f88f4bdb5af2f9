import QtQuick
import Dunmar.Kit

// One attachment still on its way, at the end of the room's list as the
// user's own bubble: the photo or the file's name, then "отправляю" (with the
// copy's progress while it is copied) or, after a failure, "Повторить" and
// "Удалить". The row's map comes from the room model.
Item {
    id: pending
    required property var row
    signal retry(string id)
    signal remove(string id)

    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: row.label || ""

    Column {
        id: column
        anchors.right: parent.right
        anchors.rightMargin: 14
        width: Math.min(parent.width - 50 - 14, 240)
        spacing: 4
        Item {
            anchors.right: parent.right
            width: pending.row.kind === "photo" ? 220 : pending.row.kind === "video" ? circleLoader.width : label.implicitWidth
            height: pending.row.kind === "photo" ? pending.row.photoHeight : pending.row.kind === "video" ? circleLoader.height : label.implicitHeight
            opacity: pending.row.opacity
            Rectangle {
                visible: pending.row.kind === "photo"
                anchors.fill: parent
                radius: 14
                color: Theme.controlSurface
                clip: true
                Image {
                    anchors.fill: parent
                    source: pending.row.source || ""
                    asynchronous: true
                    sourceSize.width: 440
                    fillMode: Image.Stretch
                }
            }
            // A circle plays from its file before it is sent.
            Loader {
                id: circleLoader
                anchors.right: parent.right
                active: pending.row.kind === "video"
                width: item ? item.implicitWidth : 0
                height: item ? item.implicitHeight : 0
                sourceComponent: ChatCircleMessage {
                    file: pending.row.file || ""
                    mine: true
                }
            }
            Rectangle {
                id: label
                visible: pending.row.kind !== "photo" && pending.row.kind !== "video"
                anchors.right: parent.right
                implicitWidth: Math.min(labelRow.implicitWidth + 26, column.width)
                implicitHeight: labelRow.implicitHeight + 20
                radius: 18
                color: Theme.plain ? Qt.rgba(92 / 255, 134 / 255, 216 / 255, 1) : Qt.rgba(145 / 255, 132 / 255, 217 / 255, 1)
                readonly property color ink: Theme.plain ? "white" : Qt.rgba(22 / 255, 24 / 255, 38 / 255, 1)
                Row {
                    id: labelRow
                    x: 13; y: 10
                    spacing: 6
                    Symbol { name: pending.row.icon || "doc.fill"; size: 14; color: label.ink; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        width: Math.min(implicitWidth, column.width - 26 - 20)
                        text: pending.row.label || ""
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font: Theme.font(14)
                        color: label.ink
                    }
                }
            }
        }
        ProgressBar {
            visible: pending.row.progress >= 0
            anchors.right: parent.right
            width: 120
            value: Math.max(0, pending.row.progress)
        }
        Row {
            anchors.right: parent.right
            spacing: 6
            Symbol {
                visible: !!pending.row.failed
                anchors.verticalCenter: parent.verticalCenter
                name: "exclamationmark.circle.fill"
                size: 12
                color: Theme.plain ? Qt.rgba(227 / 255, 174 / 255, 114 / 255, 1) : Qt.rgba(242 / 255, 184 / 255, 128 / 255, 1)
            }
            Spinner {
                visible: !pending.row.failed
                anchors.verticalCenter: parent.verticalCenter
                size: 12
            }
            Text {
                visible: !pending.row.failed
                anchors.verticalCenter: parent.verticalCenter
                text: pending.row.status || ""
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: Theme.font(11.5)
                color: Theme.plain ? Qt.rgba(103 / 255, 113 / 255, 135 / 255, 1) : Qt.rgba(117 / 255, 121 / 255, 140 / 255, 1)
            }
            TextButton {
                visible: !!pending.row.failed
                text: pending.row.retryText || ""
                size: 11.5
                topPadding: 2; bottomPadding: 2; leftPadding: 6; rightPadding: 6
                onClicked: pending.retry(pending.row.id)
            }
            TextButton {
                visible: !!pending.row.failed
                text: pending.row.deleteText || ""
                size: 11.5
                topPadding: 2; bottomPadding: 2; leftPadding: 6; rightPadding: 6
                onClicked: pending.remove(pending.row.id)
            }
        }
    }
}

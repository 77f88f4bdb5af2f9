import QtQuick
import Dunmar.Kit
import Dunmar.Messenger.Media

// The bar over the room's list while one of its voice messages plays: play
// or pause, who sent it, the speed, close, and the played line. A click on
// the bar outside its buttons asks the room to show the message.
Item {
    id: bar
    property string room: ""
    signal openMessage(string id)
    readonly property bool shown: ChatPlayback.currentID !== "" && ChatPlayback.currentRoom === bar.room

    objectName: "nowPlaying"
    implicitHeight: shown ? 46 : 0
    height: implicitHeight
    clip: true

    // Made while shown, so that it comes and goes whole (for assistive tools too).
    Loader {
        anchors.fill: parent
        active: bar.shown
        sourceComponent: content
    }

    Component {
        id: content
        Item {
            objectName: "nowPlayingBar"
            opacity: 0
            Component.onCompleted: opacity = 1
            Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }

            Timer {
                id: tick
                interval: 33
                repeat: true
                running: ChatPlayback.playing
                property int beat: 0
                onTriggered: beat++
            }

            Rectangle {
                anchors.fill: parent
                color: Theme.plain ? "#141b2a" : "#1b1d29"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: bar.openMessage(ChatPlayback.currentMessage)
            }
            Row {
                anchors { left: parent.left; leftMargin: 6; right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                spacing: 12
                FlatButton {
                    objectName: "nowPlayingToggle"
                    width: 44; height: 44
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: ChatPlayback.playing ? qsTranslate("Dunmar", "Пауза") : qsTranslate("Dunmar", "Играть")
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    onClicked: ChatPlayback.playing ? ChatPlayback.pause() : ChatPlayback.resume()
                    contentItem: Item {
                        Symbol {
                            anchors.centerIn: parent
                            name: ChatPlayback.playing ? "pause.fill" : "play.fill"
                            size: 14
                            bold: true
                            color: Theme.plain ? "#88a8ec" : "#b5abfc"
                        }
                        Rectangle { anchors.fill: parent; radius: 8; color: "transparent"; border.width: 2; border.color: Theme.accentText; visible: parent.parent.activeFocus }
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: bar.width - 6 - 8 - 44 - 44 - 40 - 12 * 4
                    spacing: 1
                    Text {
                        objectName: "nowPlayingName"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: parent.width
                        text: ChatPlayback.currentName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Theme.font(13.5, Font.DemiBold)
                        color: Theme.plain ? "#e8ecf3" : "#e9e9ed"
                    }
                    Text {
                        width: parent.width
                        text: ChatPlayback.currentVideo ? qsTranslate("Dunmar", "Видеосообщение") : qsTranslate("Dunmar", "Голосовое сообщение")
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.font(12)
                        color: Theme.plain ? "#8691a6" : "#9397ab"
                    }
                }
                FlatButton {
                    id: speed
                    objectName: "nowPlayingSpeed"
                    readonly property bool fast: ChatPlayback.rate !== 1
                    readonly property color tint: fast ? (Theme.plain ? "#88a8ec" : "#b5abfc") : (Theme.plain ? "#8691a6" : "#9397ab")
                    width: 44; height: 44
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTranslate("Dunmar", "Скорость %1").arg(ChatPlayback.rateText)
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    onClicked: ChatPlayback.cycleRate()
                    contentItem: Item {
                        Rectangle {
                            anchors.centerIn: parent
                            width: Math.max(38, rateLabel.implicitWidth + 14)
                            height: 22
                            radius: 6
                            color: "transparent"
                            border.width: speed.activeFocus ? 2 : 1.3
                            border.color: speed.fast ? speed.tint : (Theme.plain ? "#34405a" : "#3f424d")
                            Text {
                                id: rateLabel
                                anchors.centerIn: parent
                                text: ChatPlayback.rateText
                                textFormat: Text.PlainText
                                font: Theme.font(12, Font.DemiBold)
                                color: speed.tint
                            }
                        }
                    }
                }
                FlatButton {
                    objectName: "nowPlayingClose"
                    width: 40; height: 44
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTranslate("Dunmar", "Закрыть")
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    onClicked: ChatPlayback.stop(false)
                    contentItem: Item {
                        Symbol {
                            anchors.centerIn: parent
                            name: "xmark"
                            size: 12
                            bold: true
                            color: Theme.plain ? "#8691a6" : "#9397ab"
                        }
                        Rectangle { anchors.fill: parent; radius: 8; color: "transparent"; border.width: 2; border.color: Theme.accentText; visible: parent.parent.activeFocus }
                    }
                }
            }
            // The played line along the bottom edge.
            Rectangle {
                anchors { left: parent.left; bottom: parent.bottom }
                height: 2
                width: parent.width * (tick.beat >= 0 ? ChatPlayback.progress(ChatPlayback.currentID) : 0)
                color: Theme.plain ? "#5c86d8" : "#9184d9"
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: 1
                color: Theme.plain ? "#232c3d" : "#292b31"
            }
        }
    }
}

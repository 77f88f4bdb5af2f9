import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Settings.Models

// The support owner's inbox: one row per user's thread, the filter to those
// waiting for an answer, and the thread opened over it.
Item {
    id: inbox
    required property QtObject app
    objectName: "supportInbox"
    readonly property alias model: decide

    SupportInboxModel {
        id: decide
        cloud: inbox.app.cloud
        navigation: inbox.app.nav
    }
    Component.onCompleted: decide.load()

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    // One list of rows for each filter, both made with the rows of a load: a
    // switch of the filter shows the other one and makes no row anew.
    component ThreadList: ListView {
        id: list
        required property SupportInboxModel inboxModel
        required property bool waiting
        visible: inboxModel.onlyWaiting === waiting
        leftMargin: 20; rightMargin: 20; topMargin: 24; bottomMargin: 24
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        T.ScrollBar.vertical: ThinScrollBar { policy: T.ScrollBar.AlwaysOn }
        model: waiting ? inboxModel.waitingRows : inboxModel.allRows
        reuseItems: true
        // Pulled down past the top: a load.
        onDragEnded: if (contentY < originY - 60) list.inboxModel.load()

        header: Component {
            Column {
                width: list.width - 40
                spacing: 14
                bottomPadding: 14
                Column {
                    spacing: 4
                    Text {
                        text: list.inboxModel.title
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 24
                        font.weight: Font.Medium
                        color: Theme.knob
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        text: list.inboxModel.subtitle
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.mutedText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                Row {
                    spacing: 6
                    Chip {
                        label: list.inboxModel.allTitle
                        on: !list.inboxModel.onlyWaiting
                        size: 13; hPad: 12; vPad: 6; radius: 15
                        onPicked: list.inboxModel.onlyWaiting = false
                    }
                    Chip {
                        label: list.inboxModel.waitingTitle
                        on: list.inboxModel.onlyWaiting
                        size: 13; hPad: 12; vPad: 6; radius: 15
                        onPicked: list.inboxModel.onlyWaiting = true
                    }
                }

                Rectangle {
                    visible: list.inboxModel.emptyShown
                    width: parent.width
                    height: emptyColumn.implicitHeight + 40
                    radius: 16
                    color: Theme.controlSurface
                    Column {
                        id: emptyColumn
                        x: 20; y: 20
                        width: parent.width - 40
                        spacing: 8
                        Symbol { name: "tray"; size: 26; color: Theme.brandEnd; anchors.horizontalCenter: parent.horizontalCenter }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: list.inboxModel.emptyTitle
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 16
                            font.weight: Font.Medium
                            color: Theme.knob
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: list.inboxModel.emptyText
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            color: Theme.mutedText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }
        }

        // The rows' card, behind them.
        Rectangle {
            parent: list.contentItem
            z: -1
            y: list.headerItem ? list.headerItem.y + list.headerItem.height : 0
            width: list.width - 40
            height: Math.max(0, list.contentHeight - (list.headerItem ? list.headerItem.height : 0))
            radius: 16
            color: Theme.controlSurface
            visible: list.count > 0
        }

        delegate: Component {
            FlatButton {
                id: threadRow
                required property var row
                readonly property var modelData: row
                objectName: "supportThread_" + modelData.account
                x: 12
                width: list.width - 40 - 24
                Accessible.role: Accessible.Button
                Accessible.name: modelData.name
                Accessible.description: modelData.last
                onClicked: list.inboxModel.open(modelData.account)
                contentItem: Item {
                    implicitHeight: line.implicitHeight + 20
                    Row {
                        id: line
                        y: 10
                        width: parent.width
                        spacing: 12
                        Rectangle {
                            width: 38; height: 38; radius: 19
                            color: Theme.selectedFill
                            Text {
                                anchors.centerIn: parent
                                text: threadRow.modelData.avatar
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                font.weight: Font.Medium
                                color: Theme.accentText
                            }
                        }
                        Column {
                            width: parent.width - 38 - 12 - (threadRow.modelData.waiting ? 9 + 12 : 0)
                            spacing: 3
                            Item {
                                width: parent.width
                                height: name.implicitHeight
                                Text {
                                    id: name
                                    width: parent.width - time.implicitWidth - 8
                                    text: threadRow.modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Theme.font(14.5, threadRow.modelData.waiting ? Font.DemiBold : Font.Normal)
                                    color: Theme.knob
                                }
                                Text {
                                    id: time
                                    anchors { right: parent.right; verticalCenter: name.verticalCenter }
                                    text: threadRow.modelData.time
                                    textFormat: Text.PlainText
                                    font: Theme.font(11.5)
                                    color: threadRow.modelData.waiting ? Theme.brandEnd : Theme.dimText
                                }
                            }
                            Text {
                                width: parent.width
                                text: threadRow.modelData.last
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                color: threadRow.modelData.waiting ? Theme.secondaryText : Theme.mutedText
                            }
                            Text {
                                width: parent.width
                                text: threadRow.modelData.device
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily
                                font.pixelSize: 11
                                color: Theme.dimText
                            }
                        }
                        Rectangle {
                            visible: threadRow.modelData.waiting
                            y: 6
                            width: 9; height: 9; radius: 4.5
                            color: Theme.accent
                        }
                    }
                    Rectangle {
                        visible: threadRow.modelData.separator
                        x: 50
                        width: parent.width - 50
                        height: 1
                        anchors.bottom: parent.bottom
                        color: Theme.knob
                        opacity: 0.06
                    }
                }
            }
        }
    }

    ThreadList {
        objectName: "supportInboxList"
        anchors.fill: parent
        inboxModel: decide
        waiting: false
    }
    ThreadList {
        objectName: "supportInboxWaitingList"
        anchors.fill: parent
        inboxModel: decide
        waiting: true
    }

    // The thread opened, over the inbox; going back loads the list again.
    LayeredCover {
        objectName: "supportOwnerCover"
        source: decide.openThread.account !== undefined ? Qt.resolvedUrl("SupportOwnerThread.qml") : ""
        presented: decide.openThread.account !== undefined
        properties: ({ app: inbox.app, account: decide.openThread.account || "", name: decide.openThread.name || "",
                       device: decide.openThread.device || "" })
        onDismissed: decide.closeThread()
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Messenger.Media

// The tabs "Текст" and "Кратко" under a voice message or circle, with the
// panel one of them opens: the transcript, or the digest with its tasks and
// "В задачи · N". `look` is "mine", "other" or "bare" (alone under a circle,
// the panel on a card of its own). What it decides lives in ChatTranscriptModel.
Item {
    id: transcript
    property var attachment
    property var cloud: null
    property string look: "other"
    property bool trailing: false
    readonly property alias model: texts
    // The bubble grew: the room keeps it in view.
    signal revealWanted()
    readonly property real panelWidth: Math.min(320, width)
    implicitWidth: Math.max(tabs.implicitWidth, panelHolder.visible ? Math.min(320, panel.idealWidth) : 0)
    implicitHeight: tabs.height + (panelHolder.visible ? 8 + panelHolder.height : 0)

    ChatTranscriptModel {
        id: texts
        attachment: transcript.attachment
        cloud: transcript.cloud
        look: transcript.look
        strict: Theme.plain
        onRevealWanted: transcript.revealWanted()
        // A reused bubble reads the stored text of its new message.
        onAttachmentChanged: appear()
    }
    Component.onCompleted: texts.appear()

    Row {
        id: tabs
        x: transcript.trailing ? transcript.width - width : 0
        spacing: 6
        Repeater {
            model: [{ "panel": "text", "label": qsTranslate("Dunmar", "Текст"), "symbol": "text.alignleft" },
                    { "panel": "brief", "label": qsTranslate("Dunmar", "Кратко"), "symbol": "sparkles" }]
            delegate: FlatButton {
                id: tab
                required property var modelData
                readonly property bool selected: texts.panel === modelData.panel
                objectName: "transcriptTab-" + modelData.panel
                height: 24
                leftPadding: 9
                rightPadding: 9
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.onPressAction: texts.tap(modelData.panel)
                onClicked: texts.tap(modelData.panel)
                Keys.onReturnPressed: texts.tap(modelData.panel)
                Keys.onSpacePressed: texts.tap(modelData.panel)
                background: Rectangle {
                    radius: height / 2
                    color: tab.selected ? texts.tabFillOn : texts.tabFillOff
                    border.width: tab.activeFocus ? 2 : 0
                    border.color: texts.accentColor
                }
                contentItem: Item {
                    implicitWidth: tabLabel.implicitWidth
                    implicitHeight: tabLabel.implicitHeight
                    Row {
                        id: tabLabel
                        anchors.centerIn: parent
                        spacing: 4
                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: tab.modelData.symbol
                            size: 10.5
                            bold: true
                            color: tab.selected ? texts.tabLabelOn : texts.tabLabelOff
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: tab.modelData.label
                            textFormat: Text.PlainText
                            font: Theme.font(11.5, Font.Medium)
                            color: tab.selected ? texts.tabLabelOn : texts.tabLabelOff
                        }
                    }
                }
            }
        }
    }

    // The open panel; it stays while it fades out, showing what it showed.
    Item {
        id: panelHolder
        objectName: "transcriptPanel"
        readonly property bool open: texts.panel !== ""
        x: transcript.trailing ? transcript.width - width : 0
        y: tabs.height + 8
        width: transcript.panelWidth
        height: visible ? panel.implicitHeight : 0
        visible: opacity > 0
        opacity: open ? 1 : 0
        Behavior on opacity {
            enabled: !ViewEnvironment.reduceMotion
            NumberAnimation {
                duration: texts.panelMotion.duration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: texts.panelMotion.bezierCurve
            }
        }

        Item {
            id: panel
            y: (1 - panelHolder.opacity) * -6
            width: parent.width
            readonly property bool bare: transcript.look === "bare"
            readonly property real idealWidth: (bare ? 24 : 0) + Math.max(
                placeholder.visible ? 200 : 0, note.visible ? note.implicitWidth : 0,
                offer.visible ? offer.implicitWidth : 0,
                transcriptText.visible ? transcriptText.idealWidth : 0, digest.visible ? digest.idealWidth : 0)
            implicitHeight: bare ? body.implicitHeight + 20 : divider.height + 8 + body.implicitHeight

            Rectangle {
                anchors.fill: parent
                visible: panel.bare
                radius: 16
                color: texts.cardFill
                border.width: 1
                border.color: texts.cardEdge
            }
            Rectangle {
                id: divider
                visible: !panel.bare
                width: parent.width
                height: panel.bare ? 0 : 1
                color: texts.dividerColor
            }
            Column {
                id: body
                x: panel.bare ? 12 : 0
                y: panel.bare ? 10 : divider.height + 8
                width: parent.width - 2 * x
                spacing: 8

                // Still being made: three shimmering bars.
                Shimmer {
                    id: placeholder
                    objectName: "transcriptPlaceholder"
                    visible: texts.content === "placeholder"
                    base: texts.placeholderBase
                    highlight: texts.placeholderHighlight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: texts.placeholderName
                    content: Component {
                        Column {
                            property color color
                            topPadding: 2
                            bottomPadding: 2
                            spacing: 7
                            Repeater {
                                model: [200, 168, 112]
                                Rectangle {
                                    required property int modelData
                                    width: modelData; height: 8; radius: 4
                                    color: parent ? parent.color : "transparent"
                                }
                            }
                        }
                    }
                }
                Text {
                    id: note
                    objectName: "transcriptMessage"
                    visible: texts.content === "message"
                    width: parent.width
                    text: texts.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.font(13)
                    color: texts.secondaryColor
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                // The speech model is missing: its download, on its page.
                FlatButton {
                    id: offer
                    objectName: "transcriptModelOffer"
                    visible: texts.content === "message" && texts.modelOffer !== ""
                    height: 26
                    leftPadding: 10
                    rightPadding: 10
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: texts.modelOffer
                    Accessible.onPressAction: texts.takeModelOffer()
                    onClicked: texts.takeModelOffer()
                    Keys.onReturnPressed: texts.takeModelOffer()
                    Keys.onSpacePressed: texts.takeModelOffer()
                    background: Rectangle {
                        radius: height / 2
                        color: texts.addFillColor
                        border.width: offer.activeFocus ? 2 : 0
                        border.color: texts.accentColor
                    }
                    contentItem: Item {
                        implicitWidth: offerRow.implicitWidth
                        implicitHeight: offerRow.implicitHeight
                        Row {
                            id: offerRow
                            anchors.centerIn: parent
                            spacing: 4
                            Symbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "arrow.down.circle"
                                size: 10
                                bold: true
                                color: texts.addLabelColor
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: texts.modelOffer
                                textFormat: Text.PlainText
                                font: Theme.font(11.5, Font.DemiBold)
                                color: texts.addLabelColor
                            }
                        }
                    }
                }
                ChatClampedText {
                    id: transcriptText
                    visible: texts.content === "transcript"
                    width: parent.width
                    text: texts.transcript
                    color: texts.textColor
                    more: texts.accentColor
                    lines: 8
                    onRevealWanted: transcript.revealWanted()
                }
                Column {
                    id: digest
                    objectName: "transcriptDigest"
                    visible: texts.content === "digest"
                    width: parent.width
                    spacing: 8
                    readonly property real idealWidth: Math.max(summaryText.visible ? summaryText.idealWidth : 0,
                                                                taskColumn.idealWidth, add.visible ? add.implicitWidth : 0,
                                                                nothing.visible ? nothing.implicitWidth : 0)
                    ChatClampedText {
                        id: summaryText
                        visible: texts.summary !== ""
                        width: parent.width
                        text: texts.summary
                        color: texts.textColor
                        more: texts.accentColor
                        lines: 3
                        weight: Font.Medium
                        onRevealWanted: transcript.revealWanted()
                    }
                    Column {
                        id: taskColumn
                        visible: texts.taskLines.length > 0
                        width: parent.width
                        spacing: 4
                        property real idealWidth: 0
                        Repeater {
                            model: texts.taskLines
                            Text {
                                onImplicitWidthChanged: taskColumn.idealWidth = Math.max(taskColumn.idealWidth, implicitWidth)
                                required property string modelData
                                width: parent.width
                                text: modelData
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Theme.font(13)
                                color: Qt.rgba(texts.textColor.r, texts.textColor.g, texts.textColor.b, 0.9)
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                    FlatButton {
                        id: add
                        objectName: "transcriptAdd"
                        visible: texts.taskLines.length > 0
                        enabled: !texts.added
                        height: 26
                        leftPadding: 10
                        rightPadding: 10
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: texts.addLabel
                        Accessible.onPressAction: texts.addTasks()
                        onClicked: texts.addTasks()
                        Keys.onReturnPressed: texts.addTasks()
                        Keys.onSpacePressed: texts.addTasks()
                        background: Rectangle {
                            radius: height / 2
                            color: texts.addFillColor
                            border.width: add.activeFocus ? 2 : 0
                            border.color: texts.accentColor
                        }
                        contentItem: Item {
                            implicitWidth: addRow.implicitWidth
                            implicitHeight: addRow.implicitHeight
                            Row {
                                id: addRow
                                anchors.centerIn: parent
                                spacing: 4
                                Symbol {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: texts.addSymbol
                                    size: 10
                                    bold: true
                                    color: texts.addLabelColor
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: texts.addLabel
                                    textFormat: Text.PlainText
                                    font: Theme.font(11.5, Font.DemiBold)
                                    color: texts.addLabelColor
                                }
                            }
                        }
                    }
                    Text {
                        id: nothing
                        objectName: "transcriptNothing"
                        visible: texts.nothingFound
                        width: parent.width
                        text: qsTranslate("Dunmar", "Ничего важного — всё в «Тексте»")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.font(13)
                        color: texts.secondaryColor
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
    }
}

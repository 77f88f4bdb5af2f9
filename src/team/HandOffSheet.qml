import QtQuick
import Dunmar.Kit
import Dunmar.Team.Models

// How an assignment leaves for someone outside the team ("cover.handOff"):
// the messengers that have a program here and "Другое…", then, for that, the
// share sheet with the message. Escape or a tap beside the card cancels.
FocusScope {
    id: cover
    required property QtObject app
    signal dismiss()
    readonly property var flow: app.delegations
    readonly property var handOff: flow ? flow.handOff : ({})
    readonly property bool choosing: flow !== null && flow.handOffPending
    readonly property bool sharing: flow !== null && flow.sharePending && !choosing
    implicitWidth: 480
    implicitHeight: 480
    focus: true

    TeamLook { id: look }

    function cancel() {
        if (cover.choosing)
            cover.flow.dismissHandOff()
        else if (cover.sharing)
            cover.flow.finishShare(false)
        cover.dismiss()
    }
    Keys.onEscapePressed: cancel()

    // The first choice takes the keyboard once the cover has given out its
    // focus, unless a choice has it already: keys may have moved it on.
    function takeKeyboard() {
        if (!cover.choosing || choiceButtons.count === 0)
            return
        for (let i = 0; i < choiceButtons.count; ++i)
            if (choiceButtons.itemAt(i).activeFocus)
                return
        choiceButtons.itemAt(0).forceActiveFocus()
    }
    Component.onCompleted: Qt.callLater(takeKeyboard)
    onChoosingChanged: if (choosing) Qt.callLater(takeKeyboard)

    MouseArea { anchors.fill: parent; onClicked: cover.cancel() }
    Rectangle { anchors.fill: parent; color: "#000000"; opacity: 0.45 }

    Rectangle {
        id: card
        visible: cover.choosing
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        height: choices.implicitHeight + 36
        radius: 18
        color: look.sheetBackground
        MouseArea { anchors.fill: parent } // taps on the card stay on it
        Column {
            id: choices
            x: 18; y: 18
            width: parent.width - 36
            spacing: 10
            Text {
                width: parent.width
                text: cover.handOff.title || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.Medium
                color: Theme.primaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                visible: text !== ""
                width: parent.width
                text: cover.handOff.message || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: look.caption
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Repeater {
                id: choiceButtons
                model: cover.handOff.choices || []
                delegate: TeamButton {
                    id: choice
                    required property string modelData
                    required property int index
                    width: choices.width
                    height: 44
                    ringRadius: 12
                    text: modelData
                    focus: index === 0
                    onClicked: cover.flow.pickHandOff(index)
                    Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    background: Rectangle { radius: 12; color: look.quietFill }
                    contentItem: Text {
                        text: choice.text
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        color: Theme.primaryText
                    }
                }
            }
            TeamButton {
                width: choices.width
                height: 40
                ringRadius: 12
                text: qsTranslate("Dunmar", "Отмена")
                onClicked: cover.cancel()
                contentItem: Text {
                    text: qsTranslate("Dunmar", "Отмена")
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: look.caption
                }
            }
        }
    }

    // The share sheet under its title and the message it hands on.
    Rectangle {
        id: shareCard
        objectName: "handOffShare"
        visible: cover.sharing
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        height: shareColumn.implicitHeight + 36
        radius: 18
        color: look.sheetBackground
        MouseArea { anchors.fill: parent } // taps on the card stay on it
        Column {
            id: shareColumn
            x: 18; y: 18
            width: parent.width - 36
            spacing: 10
            Text {
                objectName: "handOffShareTitle"
                width: parent.width
                text: cover.sharing ? cover.flow.shareTitle : ""
                visible: text !== ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "handOffShareText"
                width: parent.width
                text: cover.sharing ? cover.flow.shareText : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 8
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: look.caption
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ShareSheet {
                id: share
                width: parent.width
                items: cover.sharing ? [cover.flow.shareText] : []
                onVisibleChanged: if (visible) forceActiveFocus()
                onFinished: (action, completed) => cover.flow.finishShare(completed)
            }
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.Nudges

// The card under the header: the due-reminder alert with its two buttons,
// else the mascot's nudge with its one button, its swipe and its "Скрыть".
// It takes no room while it shows nothing.
Item {
    id: banner
    required property QtObject app
    objectName: "nudgeBanner"
    NudgeBannerModel {
        id: decide
        center: banner.app.nudges
        navigation: banner.app.nav
        reminders: banner.app.reminders
        meetings: banner.app.meetings
        strict: Theme.plain
    }
    readonly property bool shown: decide.card !== NudgeBannerModel.None
    // What the card holds: while it leaves, what it held last.
    readonly property bool alert: decide.face === NudgeBannerModel.Alert
    implicitHeight: shown ? card.height + 8 : 0
    clip: true
    Behavior on implicitHeight { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }

    Item {
        id: card
        objectName: "nudgeCard"
        x: 16
        width: banner.width - 32
        height: row.implicitHeight + 20
        // Moves in from the top edge and fades.
        y: banner.shown ? 0 : -height
        opacity: banner.shown ? 1 : 0
        visible: opacity > 0
        Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
        Accessible.role: Accessible.AlertMessage
        Accessible.name: decide.text

        Rectangle { // the shadow: black at 30 %, 6 below
            anchors.fill: parent
            anchors.topMargin: 6
            anchors.bottomMargin: -6
            radius: 18
            color: Qt.rgba(0, 0, 0, 0.3)
        }
        Rectangle {
            objectName: "nudgeCardFill"
            anchors.fill: parent
            radius: 18
            color: decide.cardFill
            border.width: 1
            border.color: decide.outline
        }

        // The swipe: the card does not follow; the travel decides on release.
        DragHandler {
            id: swipe
            target: null
            enabled: banner.shown && !banner.alert
            dragThreshold: 10
            onActiveChanged: {
                if (!active)
                    decide.dragEnded(translation.x, translation.y)
            }
        }

        Row {
            id: row
            x: 10; y: 10
            width: parent.width - 20
            spacing: 10

            Item {
                id: figure
                width: decide.mascotShown ? 46 : 36
                height: decide.mascotShown ? 38 : 36
                anchors.verticalCenter: parent.verticalCenter
                Mascot {
                    objectName: "nudgeMascot"
                    visible: decide.mascotShown
                    anchors.centerIn: parent
                    width: 46; height: 46
                    size: 46
                    mood: decide.mood
                    interactive: false
                }
                Rectangle {
                    objectName: "nudgeIconDisc"
                    visible: !decide.mascotShown
                    anchors.fill: parent
                    radius: width / 2
                    color: decide.iconDisc
                    Symbol {
                        objectName: "nudgeIcon"
                        anchors.centerIn: parent
                        name: decide.icon
                        size: 15
                        color: decide.iconColor
                    }
                }
            }

            Column {
                id: words
                width: row.width - figure.width - buttons.width - 2 * row.spacing
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Text {
                    objectName: "nudgeTime"
                    visible: banner.alert
                    width: parent.width
                    text: decide.time
                    textFormat: Text.PlainText
                    font: Theme.font(11.5)
                    color: decide.accent
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "nudgeText"
                    width: parent.width
                    text: decide.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: banner.alert ? 2 : 3
                    elide: Text.ElideRight
                    font: Theme.font(13.5, banner.alert ? Font.Medium : Font.Normal)
                    color: decide.mainText
                }
            }

            Row {
                id: buttons
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter
                NudgeButton {
                    objectName: "alertSnooze"
                    visible: banner.alert
                    label: qsTranslate("Dunmar", "+10 мин")
                    size: 12; weight: Font.Medium; inset: 10
                    fill: decide.snoozeFill
                    ink: decide.mainText
                    onClicked: decide.snooze()
                }
                NudgeButton {
                    objectName: "alertDone"
                    visible: banner.alert
                    label: qsTranslate("Dunmar", "Готово")
                    fill: decide.accent
                    ink: decide.caption
                    onClicked: decide.complete()
                }
                NudgeButton {
                    objectName: "nudgeAction"
                    visible: !banner.alert
                    label: decide.button
                    fill: decide.buttonFill
                    ink: decide.caption
                    onClicked: decide.act()
                }
            }
        }

        // The card's named action for assistive tools and the keyboard; it
        // takes no room of its own.
        FlatButton {
            objectName: "nudgeHide"
            visible: banner.shown && !banner.alert
            width: 1; height: 1
            focusPolicy: Qt.TabFocus
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: qsTranslate("Dunmar", "Скрыть")
            contentItem: Item {}
            onClicked: decide.dismiss()
        }
    }
}

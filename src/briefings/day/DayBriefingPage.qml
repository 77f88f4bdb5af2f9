import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.Briefings.Day

// The day briefing: the mascot, the greeting, the story of the day and two
// buttons on the left; where to start and the whole day's agenda on the
// right. The story is asked for each time the page comes on screen.
Item {
    id: page
    objectName: "dayBriefing"
    required property QtObject app
    implicitWidth: 1100
    implicitHeight: 720

    DayBriefingModel {
        id: briefing
        host: app.briefingHost
        nav: app.nav
        tasks: app.tasks
        team: app.team
        calendar: app.calendar
    }
    Component.onCompleted: briefing.begin()

    QtObject {
        id: colours
        readonly property bool plain: Theme.plain
        function pick(p, u) { return plain ? Qt.rgba(p[0] / 255, p[1] / 255, p[2] / 255, 1) : Qt.rgba(u[0] / 255, u[1] / 255, u[2] / 255, 1) }
        readonly property color card: pick([20, 27, 42], [27, 29, 41])
        readonly property color raised: pick([35, 44, 61], [41, 43, 49])
        readonly property color primary: pick([232, 236, 243], [233, 233, 237])
        readonly property color secondary: pick([134, 145, 166], [147, 151, 171])
        readonly property color tertiary: pick([103, 113, 135], [117, 121, 140])
        readonly property color bright: pick([170, 180, 198], [178, 182, 202])
        readonly property color separator: pick([220, 230, 251], [233, 233, 237])
        readonly property color accent: pick([136, 168, 236], [181, 171, 252])
        readonly property color lilac: pick([185, 204, 244], [210, 206, 253])
        readonly property color strong: pick([92, 134, 216], [145, 132, 217])
        readonly property color onStrong: pick([255, 255, 255], [22, 24, 38])
        readonly property color badge: pick([24, 36, 65], [43, 39, 65])
        readonly property color amber: pick([227, 174, 114], [242, 184, 128])
        readonly property color coral: pick([232, 147, 131], [235, 164, 151])
        function tint(name) { return name === "coral" ? coral : name === "amber" ? amber : accent }
    }

    readonly property bool nightShown: briefing.night && briefing.mascotShown

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: columns.implicitHeight + 34 + 30
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ThinScrollBar { policy: T.ScrollBar.AsNeeded }

        Row {
            id: columns
            x: 36
            y: 34
            spacing: 36

            Column {
                id: left
                width: 420
                spacing: 18

                Column {
                    id: header
                    width: parent.width
                    spacing: 12

                    Item {
                        id: mascotBlock
                        objectName: "briefingMascotBlock"
                        width: 190
                        height: 120
                        property bool shown: page.nightShown
                        scale: shown ? 1 : 0.88
                        opacity: shown ? 1 : 0
                        Behavior on scale { MotionAnimation { motion: Curves.spring(0.55, 0.82) } }
                        Behavior on opacity { MotionAnimation { motion: Curves.spring(0.55, 0.82) } }
                        Component.onCompleted: shown = true

                        DeskMascot {
                            id: figure
                            objectName: "briefingMascot"
                            anchors.centerIn: parent
                            width: 170
                            height: 120
                            role: "briefing"
                            size: 170
                            mood: page.nightShown ? "idle" : briefing.telling ? "thinking" : briefing.mascotShown ? "happy" : "idle"
                        }
                        Rectangle {
                            // The shared stage's line while the briefing's mascot talks.
                            objectName: "briefingSideLine"
                            x: parent.width + 6
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(220, sideText.implicitWidth + 20)
                            height: sideText.implicitHeight + 12
                            radius: 12
                            color: colours.card
                            opacity: briefing.sideLine !== "" ? 1 : 0
                            visible: opacity > 0
                            Behavior on opacity { NumberAnimation { duration: 250 } }
                            Text {
                                id: sideText
                                anchors.centerIn: parent
                                width: parent.width - 20
                                text: briefing.sideLine
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Theme.font(13, Font.Normal)
                                color: colours.primary
                            }
                        }
                        BeanPlush {
                            objectName: "briefingPlush"
                            visible: page.nightShown
                            size: 74
                            width: 74
                            height: 74 * 0.62
                            x: 6
                            y: parent.height - height + 4
                        }
                        Rectangle {
                            objectName: "briefingNameTag"
                            visible: briefing.mascotShown
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: parent.height - height + 10
                            width: tag.implicitWidth + 16
                            height: tag.implicitHeight + 4
                            radius: height / 2
                            color: colours.badge
                            Text {
                                id: tag
                                anchors.centerIn: parent
                                text: qsTranslate("Dunmar", "Zer Ero")
                                textFormat: Text.PlainText
                                font.family: Theme.monoFamily
                                font.pointSize: 10.5
                                font.weight: Font.Medium
                                color: colours.lilac
                            }
                        }
                    }
                    Text {
                        objectName: "briefingGreeting"
                        text: briefing.greeting
                        textFormat: Text.PlainText
                        font: Theme.font(34, Font.Medium)
                        color: colours.primary
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        objectName: "briefingDate"
                        text: briefing.dateLine
                        textFormat: Text.PlainText
                        font: Theme.font(13, Font.Normal)
                        color: colours.secondary
                    }
                }

                FadeUp {
                    delay: 0.12
                    width: parent.width
                    height: storyCard.height
                    Rectangle {
                        id: storyCard
                        width: left.width
                        height: storyRow.implicitHeight + 28
                        radius: 16
                        color: colours.card
                        Row {
                            id: storyRow
                            x: 14
                            y: 14
                            spacing: 10
                            Symbol { name: "quote.opening"; size: 14; color: colours.accent }
                            Text {
                                id: storyText
                                objectName: "briefingStory"
                                width: storyCard.width - 28 - 24
                                text: briefing.telling ? qsTranslate("Dunmar", "Смотрю, что у вас сегодня…") : briefing.story
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                lineHeightMode: Text.FixedHeight
                                lineHeight: font.pixelSize + 3 + 4
                                font: Theme.font(briefing.telling ? 14 : 15, Font.Normal)
                                color: briefing.telling ? colours.secondary : colours.primary
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                Behavior on text {
                                    SequentialAnimation {
                                        NumberAnimation { target: storyText; property: "opacity"; to: 0; duration: 120 }
                                        PropertyAction {}
                                        NumberAnimation { target: storyText; property: "opacity"; to: 1; duration: 230 }
                                    }
                                }
                            }
                        }
                    }
                }

                FadeUp {
                    delay: 0.22
                    width: parent.width
                    height: 46
                    Row {
                        width: left.width
                        spacing: 10
                        FlatButton {
                            id: askButton
                            objectName: "briefingAsk"
                            width: (parent.width - 10) / 2
                            height: 46
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTranslate("Dunmar", "Спросить Дунмар")
                            onClicked: briefing.openDesk("assistant")
                            Keys.onReturnPressed: briefing.openDesk("assistant")
                            Keys.onSpacePressed: briefing.openDesk("assistant")
                            background: Rectangle {
                                radius: 14
                                color: colours.raised
                                border.width: askButton.activeFocus ? 2 : 0
                                border.color: colours.accent
                            }
                            contentItem: Item {
                                Row {
                                    anchors.centerIn: parent
                                    spacing: 4
                                    Symbol { anchors.verticalCenter: parent.verticalCenter; name: "bubble.left.and.text.bubble.right"; size: 14; color: colours.primary }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: qsTranslate("Dunmar", "Спросить Дунмар")
                                        textFormat: Text.PlainText
                                        font: Theme.font(14, Font.Medium)
                                        color: colours.primary
                                    }
                                }
                            }
                        }
                        PressButton {
                            id: okButton
                            objectName: "briefingOk"
                            width: (parent.width - 10) / 2
                            height: 46
                            scale_: 0.94
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTranslate("Dunmar", "Понятно")
                            onClicked: briefing.openDesk("tab")
                            Keys.onReturnPressed: briefing.openDesk("tab")
                            Keys.onSpacePressed: briefing.openDesk("tab")
                            background: Rectangle {
                                radius: 14
                                color: colours.strong
                                border.width: okButton.activeFocus ? 2 : 0
                                border.color: colours.primary
                            }
                            contentItem: Item {
                                Text {
                                    anchors.centerIn: parent
                                    text: qsTranslate("Dunmar", "Понятно")
                                    textFormat: Text.PlainText
                                    font: Theme.font(15, Font.DemiBold)
                                    color: colours.onStrong
                                }
                            }
                        }
                    }
                }
            }

            Column {
                id: right
                width: Math.max(200, Math.min(560, page.width - 36 - 420 - 36 - 36))
                topPadding: 138
                spacing: 18

                FadeUp {
                    objectName: "briefingStartSection"
                    visible: startRepeater.count > 0
                    delay: 0.18
                    width: parent.width
                    height: visible ? startColumn.implicitHeight : 0
                    Column {
                        id: startColumn
                        width: right.width
                        spacing: 8
                        SectionLabel {
                            label: qsTranslate("Dunmar", "С чего начать")
                            color: colours.tertiary
                            Accessible.role: Accessible.Heading
                            Accessible.name: qsTranslate("Dunmar", "С чего начать")
                        }
                        Rectangle {
                            width: parent.width
                            height: startRows.implicitHeight
                            radius: 16
                            color: colours.card
                            Column {
                                id: startRows
                                objectName: "briefingStartList"
                                x: 12
                                width: parent.width - 24
                                Repeater {
                                    id: startRepeater
                                    model: briefing.startItems
                                    delegate: Item {
                                        required property var modelData
                                        required property int index
                                        width: startRows.width
                                        height: rowText.implicitHeight + 18
                                        Symbol {
                                            y: 9 + 1
                                            width: 20
                                            name: modelData.icon
                                            size: 14
                                            color: colours.tint(modelData.tint)
                                        }
                                        Text {
                                            id: rowText
                                            objectName: "briefingStartItem"
                                            x: 30
                                            y: 9
                                            width: parent.width - 30
                                            text: modelData.text
                                            textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                            font: Theme.font(14, Font.Normal)
                                            color: colours.primary
                                            Accessible.role: Accessible.StaticText
                                            Accessible.name: text
                                        }
                                        Rectangle {
                                            visible: index < startRepeater.count - 1
                                            x: 30
                                            anchors.bottom: parent.bottom
                                            width: parent.width - 30
                                            height: 1
                                            color: colours.separator
                                            opacity: 0.06
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                FadeUp {
                    delay: 0.26
                    width: parent.width
                    height: agendaColumn.implicitHeight
                    Column {
                        id: agendaColumn
                        width: right.width
                        spacing: 8
                        SectionLabel {
                            label: qsTranslate("Dunmar", "Весь день")
                            color: colours.tertiary
                            Accessible.role: Accessible.Heading
                            Accessible.name: qsTranslate("Dunmar", "Весь день")
                        }
                        Rectangle {
                            width: parent.width
                            height: agenda.implicitHeight + 28
                            radius: 16
                            color: colours.card
                            TextEdit {
                                id: agenda
                                objectName: "briefingAgenda"
                                x: 14
                                y: 14
                                width: parent.width - 28
                                text: briefing.agendaText
                                textFormat: TextEdit.PlainText
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                font: Theme.font(14, Font.Normal)
                                color: colours.bright
                                selectionColor: colours.strong
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                }
            }
        }
    }
}

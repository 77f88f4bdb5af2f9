import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.People
import Dunmar.Assistant.Models

// The voice command sheet: the voice mark, what the command came to, and the
// quick actions. Every decision is CommandSheetModel's.
FocusScope {
    id: sheet
    required property QtObject app
    objectName: "commandSheet"
    property bool active: true
    implicitWidth: 560
    implicitHeight: 560
    readonly property alias model: decide
    readonly property bool reduceMotion: ViewEnvironment.reduceMotion
    readonly property color cardColor: Theme.plain ? "#1e2230" : "#1b1d2b"
    readonly property color buttonColor: Theme.plain ? "#4e5fa8" : "#6a5fc4"
    readonly property color successGreen: "#7fd1a0"

    CommandSheetModel {
        id: decide
        active: sheet.active
        nav: app.nav
        engine: app.assistant
        voice: app.voice
        people: app.people
        team: app.team
        members: app.members
    }

    Component.onCompleted: forceActiveFocus()

    // A button of the sheet: mouse, Tab, Space and Return.
    component SheetAction: PressButton {
        id: action
        property string label
        property string symbol
        property bool primary: false
        scale_: 0.94
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: label
        Keys.onReturnPressed: clicked()
        Keys.onSpacePressed: clicked()
        contentItem: Rectangle {
            implicitHeight: 44
            implicitWidth: Math.max(120, row.implicitWidth + 32)
            radius: 14
            color: action.primary ? sheet.buttonColor : sheet.cardColor
            border.width: action.activeFocus ? 2 : action.primary ? 0 : 1
            border.color: action.activeFocus ? Theme.primaryText : Qt.rgba(1, 1, 1, 0.08)
            Row {
                id: row
                anchors.centerIn: parent
                spacing: 7
                Symbol {
                    visible: action.symbol.length > 0
                    name: action.symbol
                    size: 14
                    color: Theme.primaryText
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: action.label
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: action.primary ? 15 : 14
                    font.weight: action.primary ? Font.DemiBold : Font.Medium
                    color: Theme.primaryText
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }

    // A person's round picture: the profile's for an account, else initials.
    component PersonPickAvatar: Item {
        id: avatar
        property string account
        property string name
        property string initials
        property real size: 34
        width: size
        height: size
        UserAvatar {
            visible: avatar.account.length > 0
            account: avatar.account
            name: avatar.name
            size: avatar.size
        }
        Rectangle {
            visible: avatar.account.length === 0
            anchors.fill: parent
            radius: width / 2
            gradient: Gradient {
                GradientStop { position: 0; color: "#3a3f55" }
                GradientStop { position: 1; color: "#262a3a" }
            }
            Text {
                anchors.centerIn: parent
                text: avatar.initials
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Math.round(avatar.size * 0.38)
                font.weight: Font.Medium
                color: Theme.primaryText
            }
        }
    }

    Column {
        id: column
        x: 20
        width: parent.width - 40
        spacing: 0

        Item { width: 1; height: 46 }

        // The voice mark: ends the command now, or listens again.
        PressButton {
            id: mark
            objectName: "commandMark"
            anchors.horizontalCenter: parent.horizontalCenter
            scale_: 0.95
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: decide.markLabel
            Keys.onReturnPressed: clicked()
            Keys.onSpacePressed: clicked()
            onClicked: decide.tapMark()
            contentItem: Item {
                implicitWidth: 220
                implicitHeight: 156
                IslandMarkGlow {
                    anchors.centerIn: parent
                    level: decide.ear.level
                    active: decide.micActive
                }
                IslandMark {
                    anchors.centerIn: parent
                    width: 196
                    height: 128
                    level: decide.ear.level
                    active: decide.micActive
                }
            }
        }

        Item { width: 1; height: 22 }

        Item {
            id: content
            width: Math.min(520, column.width)
            anchors.horizontalCenter: parent.horizontalCenter
            height: Math.max(170, phaseColumn.implicitHeight)

            Column {
                id: phaseColumn
                width: parent.width
                spacing: 12

                // Listening: the live words, or the title with the examples or the error.
                Column {
                    width: parent.width
                    spacing: 16
                    visible: decide.phase === CommandSheetModel.Listening
                    SpokenWords {
                        visible: decide.ear.text.length > 0
                        width: parent.width
                        text: decide.ear.text
                    }
                    Text {
                        visible: decide.ear.text.length > 0
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: qsTranslate("Dunmar", "Договорите — выполню, как только замолчите")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.dimText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Text {
                        objectName: "commandTitle"
                        visible: decide.ear.text.length === 0
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: decide.listeningTitle
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 30
                        font.weight: Font.Medium
                        font.letterSpacing: -0.8
                        color: Theme.primaryText
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        objectName: "commandError"
                        visible: decide.ear.text.length === 0 && decide.ear.error.length > 0
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: decide.ear.error
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        color: Theme.warningText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    // The speech model is missing: its download, on its page.
                    SheetAction {
                        objectName: "commandModelOffer"
                        visible: decide.ear.text.length === 0 && decide.ear.modelOffer.length > 0
                        anchors.horizontalCenter: parent.horizontalCenter
                        label: decide.ear.modelOffer
                        symbol: "arrow.down.circle"
                        primary: true
                        onClicked: decide.ear.takeModelOffer(sheet.app.nav)
                    }
                    Column {
                        visible: decide.ear.text.length === 0 && decide.ear.error.length === 0
                        width: parent.width
                        spacing: 6
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: qsTranslate("Dunmar", "Скажите, например")
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            color: Theme.dimText
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: decide.example
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            color: Theme.secondaryText
                            Behavior on text {
                                enabled: !sheet.reduceMotion
                                SequentialAnimation {
                                    NumberAnimation { target: parent; property: "opacity"; to: 0; duration: 150 }
                                    PropertyAction {}
                                    NumberAnimation { target: parent; property: "opacity"; to: 1; duration: 250 }
                                }
                            }
                        }
                    }
                }

                // Thinking: the heard words and "Делаю…".
                Column {
                    width: parent.width
                    spacing: 12
                    visible: decide.phase === CommandSheetModel.Thinking
                    SpokenWords { width: parent.width; text: decide.heard }
                    Shimmer {
                        anchors.horizontalCenter: parent.horizontalCenter
                        base: Theme.mutedText
                        highlight: Theme.accent
                        content: Text {
                            text: qsTranslate("Dunmar", "Делаю…")
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                        }
                        Accessible.role: Accessible.StaticText
                        Accessible.name: qsTranslate("Dunmar", "Делаю…")
                    }
                }

                // Done: the result card, the who card and the buttons.
                Column {
                    width: parent.width
                    spacing: 12
                    visible: decide.phase === CommandSheetModel.Done
                    Rectangle {
                        width: parent.width
                        height: Math.max(68, doneText.implicitHeight + 28)
                        radius: 16
                        color: sheet.cardColor
                        Rectangle {
                            x: 14; y: 14
                            width: 40; height: 40; radius: 10
                            color: Qt.rgba(0.5, 0.82, 0.63, 0.12)
                            Symbol { anchors.centerIn: parent; name: decide.icon; size: 17; color: sheet.successGreen }
                        }
                        Column {
                            id: doneText
                            x: 66; y: 14
                            width: parent.width - 80
                            spacing: 3
                            Text {
                                width: parent.width
                                text: decide.title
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
                                width: parent.width
                                text: decide.detail
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                color: Theme.mutedText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                    Rectangle {
                        visible: decide.whoCard.shown === true
                        width: parent.width
                        height: 46
                        radius: 14
                        color: sheet.cardColor
                        PersonPickAvatar {
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            size: 30
                            account: decide.whoCard.account || ""
                            name: decide.whoCard.name || ""
                            initials: decide.whoCard.initials || ""
                        }
                        Column {
                            x: 52
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 1
                            Text { text: decide.whoCard.name || ""; textFormat: Text.PlainText; font.family: Theme.fontFamily; font.pixelSize: 14; color: Theme.primaryText }
                            Text { text: decide.whoCard.hint || ""; textFormat: Text.PlainText; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.mutedText; elide: Text.ElideRight }
                        }
                        PressButton {
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTranslate("Dunmar", "Не тот?")
                            Keys.onReturnPressed: clicked()
                            Keys.onSpacePressed: clicked()
                            onClicked: decide.reopenPersonPick()
                            contentItem: Rectangle {
                                implicitWidth: notThat.implicitWidth + 20
                                implicitHeight: 30
                                radius: 15
                                color: Qt.rgba(1, 1, 1, 0.08)
                                Text { id: notThat; anchors.centerIn: parent; text: qsTranslate("Dunmar", "Не тот?"); font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.accent }
                            }
                        }
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 10
                        SheetAction {
                            visible: decide.canUndo
                            label: qsTranslate("Dunmar", "Отменить")
                            symbol: "arrow.uturn.backward"
                            onClicked: decide.undoLast()
                        }
                        SheetAction {
                            label: qsTranslate("Dunmar", "Ещё команда")
                            symbol: "mic"
                            onClicked: decide.listenAgain()
                        }
                        SheetAction {
                            label: qsTranslate("Dunmar", "Готово")
                            primary: true
                            onClicked: decide.close()
                        }
                    }
                }

                // Answer: the question and the answer card.
                Column {
                    width: parent.width
                    spacing: 12
                    visible: decide.phase === CommandSheetModel.Answer
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: decide.question
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.mutedText
                    }
                    Rectangle {
                        width: parent.width
                        height: Math.min(220, answerText.implicitHeight + 28)
                        radius: 16
                        color: sheet.cardColor
                        Flickable {
                            anchors.fill: parent
                            anchors.margins: 14
                            clip: true
                            contentHeight: answerText.implicitHeight
                            T.ScrollBar.vertical: ThinScrollBar { policy: T.ScrollBar.AsNeeded }
                            TextEdit {
                                id: answerText
                                width: parent.width
                                readOnly: true
                                selectByMouse: true
                                wrapMode: Text.Wrap
                                textFormat: TextEdit.PlainText
                                text: decide.answer
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                color: Theme.primaryText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 10
                        SheetAction {
                            label: qsTranslate("Dunmar", "Ещё вопрос")
                            symbol: "mic"
                            onClicked: decide.listenAgain()
                        }
                        SheetAction {
                            label: qsTranslate("Dunmar", "Готово")
                            primary: true
                            onClicked: decide.close()
                        }
                    }
                }

                // Failed: the message and one way to try again.
                Column {
                    width: parent.width
                    spacing: 12
                    visible: decide.phase === CommandSheetModel.Failed
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: decide.message
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        color: Theme.warningText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    SheetAction {
                        anchors.horizontalCenter: parent.horizontalCenter
                        label: qsTranslate("Dunmar", "Сказать ещё раз")
                        symbol: "mic"
                        onClicked: decide.listenAgain()
                    }
                }

                // Choose: a list to tick and the confirm button.
                Column {
                    width: parent.width
                    spacing: 12
                    visible: decide.phase === CommandSheetModel.Choose
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: decide.chooseTitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 17
                        font.weight: Font.Medium
                        color: Theme.primaryText
                    }
                    Rectangle {
                        width: parent.width
                        height: choiceRows.implicitHeight
                        radius: 14
                        color: sheet.cardColor
                        Column {
                            id: choiceRows
                            x: 12
                            width: parent.width - 24
                            Repeater {
                                model: decide.choices
                                delegate: PressButton {
                                    required property var modelData
                                    required property int index
                                    width: choiceRows.width
                                    scale_: 1
                                    focusPolicy: Qt.StrongFocus
                                    Accessible.role: Accessible.CheckBox
                                    Accessible.name: modelData.title
                                    Accessible.checked: modelData.picked
                                    Keys.onReturnPressed: clicked()
                                    Keys.onSpacePressed: clicked()
                                    onClicked: decide.toggleChoice(modelData.id)
                                    contentItem: Item {
                                        implicitHeight: choiceText.implicitHeight + 20
                                        Symbol {
                                            y: 10
                                            name: modelData.picked ? "checkmark.circle.fill" : "circle"
                                            size: 20
                                            color: modelData.picked ? Theme.accent : Theme.mutedText
                                        }
                                        Column {
                                            id: choiceText
                                            x: 30; y: 10
                                            width: parent.width - 30
                                            spacing: 2
                                            Text { width: parent.width; text: modelData.title; textFormat: Text.PlainText; wrapMode: Text.Wrap; font.family: Theme.fontFamily; font.pixelSize: 15; color: Theme.primaryText }
                                            Text { visible: modelData.detail.length > 0; width: parent.width; text: modelData.detail; textFormat: Text.PlainText; wrapMode: Text.Wrap; font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.mutedText }
                                        }
                                        Rectangle {
                                            visible: index < decide.choices.length - 1
                                            x: 30; y: parent.height - 1
                                            width: parent.width - 30; height: 1
                                            color: Qt.rgba(1, 1, 1, 0.06)
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 10
                        SheetAction {
                            label: qsTranslate("Dunmar", "Не надо")
                            symbol: "xmark"
                            onClicked: decide.declineChoice()
                        }
                        SheetAction {
                            label: decide.confirmLabel
                            primary: true
                            enabled: decide.canConfirm
                            opacity: enabled ? 1 : 0.5
                            onClicked: decide.confirmChoice()
                        }
                    }
                }

                // Person: which person was meant.
                Column {
                    width: parent.width
                    spacing: 12
                    visible: decide.phase === CommandSheetModel.Person
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: decide.personTitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 17
                        font.weight: Font.Medium
                        color: Theme.primaryText
                    }
                    Rectangle {
                        width: parent.width
                        height: personRows.implicitHeight
                        radius: 14
                        color: sheet.cardColor
                        Column {
                            id: personRows
                            x: 12
                            width: parent.width - 24
                            Repeater {
                                model: decide.persons
                                delegate: PressButton {
                                    required property var modelData
                                    required property int index
                                    width: personRows.width
                                    scale_: 1
                                    focusPolicy: Qt.StrongFocus
                                    Accessible.role: Accessible.Button
                                    Accessible.name: modelData.name
                                    Keys.onReturnPressed: clicked()
                                    Keys.onSpacePressed: clicked()
                                    onClicked: decide.choosePerson(modelData.id)
                                    contentItem: Item {
                                        implicitHeight: 52
                                        PersonPickAvatar {
                                            visible: !modelData.isNew
                                            anchors.verticalCenter: parent.verticalCenter
                                            size: 34
                                            account: modelData.account
                                            name: modelData.name
                                            initials: modelData.initials
                                        }
                                        Rectangle {
                                            visible: modelData.isNew
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: 34; height: 34; radius: 17
                                            color: Qt.rgba(1, 1, 1, 0.06)
                                            Symbol { anchors.centerIn: parent; name: "person.badge.plus"; size: 14; color: Theme.primaryText }
                                        }
                                        Column {
                                            x: 44
                                            anchors.verticalCenter: parent.verticalCenter
                                            spacing: 1
                                            Text { text: modelData.name; textFormat: Text.PlainText; font.family: Theme.fontFamily; font.pixelSize: 15; color: Theme.primaryText }
                                            Text { text: modelData.hint; textFormat: Text.PlainText; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.mutedText; elide: Text.ElideRight }
                                        }
                                        Symbol {
                                            visible: modelData.checked
                                            anchors.right: parent.right
                                            anchors.verticalCenter: parent.verticalCenter
                                            name: "checkmark"
                                            size: 13
                                            bold: true
                                            color: Theme.accent
                                        }
                                        Rectangle {
                                            visible: index < decide.persons.length - 1
                                            x: 44; y: parent.height - 1
                                            width: parent.width - 44; height: 1
                                            color: Qt.rgba(1, 1, 1, 0.06)
                                        }
                                    }
                                }
                            }
                        }
                    }
                    SheetAction {
                        anchors.horizontalCenter: parent.horizontalCenter
                        label: qsTranslate("Dunmar", "Не надо")
                        symbol: "xmark"
                        onClicked: decide.cancelPersonPick()
                    }
                }
            }
        }

    }
    // The quick actions.
    Rectangle {
        id: bar
        width: Math.min(460, column.width)
        height: 56
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 28
        radius: height / 2
        gradient: Gradient {
            GradientStop { position: 0; color: "#1a1b22" }
            GradientStop { position: 1; color: "#101116" }
        }
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
        Row {
            anchors.fill: parent
            anchors.margins: 4
            Repeater {
                model: [
                    { label: qsTranslate("Dunmar", "Совещание"), symbol: "person.3.fill", act: "meeting" },
                    { label: qsTranslate("Dunmar", "Заметка"), symbol: "mic.fill", act: "note" },
                    { label: qsTranslate("Dunmar", "Написать"), symbol: "keyboard", act: "typing" }
                ]
                delegate: Item {
                    required property var modelData
                    required property int index
                    width: (bar.width - 8) / 3
                    height: 48
                    Rectangle {
                        visible: index > 0
                        width: 1; height: 22
                        anchors.verticalCenter: parent.verticalCenter
                        color: Qt.rgba(1, 1, 1, 0.08)
                    }
                    PressButton {
                        anchors.fill: parent
                        scale_: 0.94
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.label
                        Keys.onReturnPressed: clicked()
                        Keys.onSpacePressed: clicked()
                        onClicked: modelData.act === "meeting" ? decide.startMeeting()
                                 : modelData.act === "note" ? decide.startNote() : decide.switchToTyping()
                        contentItem: Item {
                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: 2
                                radius: height / 2
                                color: "transparent"
                                border.width: parent.parent.activeFocus ? 2 : 0
                                border.color: Theme.primaryText
                            }
                            Row {
                                anchors.centerIn: parent
                                spacing: 7
                                Symbol { name: modelData.symbol; size: 14; color: Theme.primaryText; anchors.verticalCenter: parent.verticalCenter }
                                Text {
                                    text: modelData.label
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 14
                                    font.weight: Font.Medium
                                    color: Theme.primaryText
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

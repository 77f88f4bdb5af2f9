import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.People.Models

// The card of another account, full screen: header, actions, about, shared
// meetings, safety code, and the block row. Every decision is UserCardModel's;
// this file lays it out.
Item {
    id: view
    required property QtObject app
    objectName: "userCard"
    property string account
    property string name
    property string roomId
    property string roomKind
    property bool inChat: false
    signal dismiss()
    signal handedOver() // before dismiss, when another screen takes over
    implicitWidth: 600
    implicitHeight: 800

    UserCardModel {
        id: card
        account: view.account
        name: view.name
        roomId: view.roomId
        roomKind: view.roomKind
        inChat: view.inChat
        cloud: app.cloud
        nav: app.nav
        calendar: app.calendar
        meetings: app.meetings
        onDismiss: view.dismiss()
        onHandedOver: view.handedOver()
    }
    Component.onCompleted: card.load()
    Keys.onEscapePressed: view.dismiss()

    function pal(usual, plain) { return Theme.plain ? plain : usual }
    readonly property color background: pal("#161826", "#0e1421")
    readonly property color sectionFill: pal("#1b1d29", "#141b2a")
    readonly property color primary: pal("#e9e9ed", "#e8ecf3")
    readonly property color body: pal("#cfd3e5", "#cdd5e3")
    readonly property color caption: pal("#75798c", "#677187")
    readonly property color nickAccent: pal("#d2cefd", "#b9ccf4")
    readonly property color green: pal("#8fd1a4", "#7fc79b")
    readonly property color grey: pal("#9397ab", "#8691a6")
    readonly property color softRed: pal("#eba497", "#e89383")
    readonly property color accent: pal("#b5abfc", "#88a8ec")
    readonly property color amber: pal("#f2b880", "#e3ae72")
    readonly property color fill: pal("#2b2741", "#182441")
    readonly property color lavender: pal("#d2cefd", "#b9ccf4")
    readonly property color chevron: pal("#595d6c", "#4c5569")

    component Line: Text {
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        color: view.body
        wrapMode: Text.WordWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle { anchors.fill: parent; color: view.background }

    CardButton {
        objectName: "userCardClose"
        text: qsTranslate("Dunmar", "Закрыть")
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        z: 2
        contentItem: Symbol { name: "xmark"; size: 16; color: view.caption; width: 32; height: 32 }
        onClicked: view.dismiss()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 54
        clip: true
        T.ScrollBar.vertical: ThinScrollBar {}

        Column {
            id: column
            width: Math.min(560, flick.width - 40)
            x: (flick.width - width) / 2
            y: 24
            spacing: 18

            // Header.
            Column {
                width: parent.width
                spacing: 10
                topPadding: 8
                UserAvatar {
                    anchors.horizontalCenter: parent.horizontalCenter
                    account: card.account
                    name: card.displayName
                    size: 104
                    showsPresence: true
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 6
                    Line {
                        objectName: "userCardName"
                        text: card.shownName
                        font.pixelSize: 24
                        font.weight: Font.Medium
                        color: view.primary
                        width: Math.min(implicitWidth, column.width - 40)
                        horizontalAlignment: Text.AlignHCenter
                    }
                    StatusBadge {
                        visible: card.account !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        account: card.account
                        size: 30
                    }
                }
                TextEdit {
                    objectName: "userCardNick"
                    visible: card.nickLine !== ""
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: card.nickLine
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    font.family: Theme.monoFamily
                    font.pixelSize: Math.round(13.5)
                    color: view.nickAccent
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Line {
                    visible: card.status !== ""
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: card.status
                    font.pixelSize: 15
                }
                Row {
                    visible: card.presenceLine !== ""
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 6
                    Rectangle {
                        visible: card.online
                        width: 7; height: 7; radius: 3.5
                        color: view.green
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Line {
                        objectName: "userCardPresence"
                        text: card.presenceLine
                        font.pixelSize: 13
                        color: card.online ? view.green : view.grey
                    }
                }
                // Break pill.
                Rectangle {
                    visible: card.breakLine !== ""
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: pillRow.implicitWidth + 23
                    height: pillRow.implicitHeight + 12
                    radius: height / 2
                    color: view.pal("#2b2741", "#182441")
                    border.width: 1
                    border.color: Qt.rgba(view.pal(145, 92) / 255, view.pal(132, 134) / 255, view.pal(217, 216) / 255, 0.4)
                    Row {
                        id: pillRow
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Item {
                            width: 16 * 0.7; height: 22 * 0.7
                            anchors.verticalCenter: parent.verticalCenter
                            CoffeeCup { anchors.centerIn: parent; scale: 0.7 }
                        }
                        Line {
                            objectName: "userCardBreak"
                            anchors.verticalCenter: parent.verticalCenter
                            text: card.breakLine
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: view.nickAccent
                        }
                    }
                }
                // Working hours.
                Column {
                    visible: card.hoursLine !== ""
                    width: parent.width
                    spacing: 7
                    Line {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: card.hoursLine
                        font.pixelSize: 13
                        color: view.grey
                    }
                    Rectangle {
                        objectName: "userCardHoursChip"
                        visible: card.hoursChip !== ""
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: chipRow.implicitWidth + 22
                        height: chipRow.implicitHeight + 10
                        radius: height / 2
                        color: view.pal("#2b2741", "#182441")
                        border.width: 1
                        border.color: view.pal("#3f424d", "#34405a")
                        Accessible.role: Accessible.StaticText
                        Accessible.name: card.hoursChip
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 6
                            Symbol { name: card.hoursChipSymbol; size: 12; color: view.pal("#e7e5fe", "#dde7fb") }
                            Line { text: card.hoursChip; font.pixelSize: Math.round(12.5); font.weight: Font.Medium; color: view.pal("#e7e5fe", "#dde7fb") }
                        }
                    }
                }
            }

            // Actions.
            Row {
                id: actions
                visible: card.showsActions
                width: parent.width
                spacing: 10
                readonly property int tiles: 2 + (card.offersChat ? 1 : 0) + (card.offersAssign ? 1 : 0)
                readonly property real tileWidth: (width - (tiles - 1) * spacing) / tiles
                PressButton {
                    objectName: "userCardCall"
                    enabled: card.canCall
                    scale_: 0.94
                    width: actions.tileWidth
                    height: 66
                    text: qsTranslate("Dunmar", "Позвонить")
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: text
                    opacity: enabled ? 1 : 0.4
                    background: Rectangle {
                        radius: 14
                        color: view.sectionFill
                        border.width: parent.visualFocus ? 2 : 0
                        border.color: view.accent
                    }
                    contentItem: Column {
                        spacing: 6
                        Item {
                            width: parent.width
                            height: 22
                            Symbol { anchors.centerIn: parent; name: "phone.fill"; size: 18; color: view.accent }
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: qsTranslate("Dunmar", "Позвонить")
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: Math.round(12.5)
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 10
                            elide: Text.ElideRight
                            color: view.body
                        }
                    }
                    onClicked: card.startCall(false)
                    Keys.onReturnPressed: clicked()
                }
                PressButton {
                    objectName: "userCardVideo"
                    enabled: card.canCall
                    scale_: 0.94
                    width: actions.tileWidth
                    height: 66
                    text: qsTranslate("Dunmar", "Видео")
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: text
                    opacity: enabled ? 1 : 0.4
                    background: Rectangle {
                        radius: 14
                        color: view.sectionFill
                        border.width: parent.visualFocus ? 2 : 0
                        border.color: view.accent
                    }
                    contentItem: Column {
                        spacing: 6
                        Item {
                            width: parent.width
                            height: 22
                            Symbol { anchors.centerIn: parent; name: "video.fill"; size: 18; color: view.accent }
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: qsTranslate("Dunmar", "Видео")
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: Math.round(12.5)
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 10
                            elide: Text.ElideRight
                            color: view.body
                        }
                    }
                    onClicked: card.startCall(true)
                    Keys.onReturnPressed: clicked()
                }
                PressButton {
                    objectName: "userCardWrite"
                    visible: card.offersChat
                    enabled: card.canWrite
                    scale_: 0.94
                    width: actions.tileWidth
                    height: 66
                    text: qsTranslate("Dunmar", "Написать")
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: text
                    opacity: enabled ? 1 : 0.45
                    background: Rectangle {
                        radius: 14
                        color: view.sectionFill
                        border.width: parent.visualFocus ? 2 : 0
                        border.color: view.accent
                    }
                    contentItem: Column {
                        spacing: 6
                        Item {
                            width: parent.width
                            height: 22
                            Symbol { anchors.centerIn: parent; name: "bubble.left.fill"; size: 18; color: view.accent }
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: qsTranslate("Dunmar", "Написать")
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: Math.round(12.5)
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 10
                            elide: Text.ElideRight
                            color: view.body
                        }
                    }
                    onClicked: card.openChat()
                    Keys.onReturnPressed: clicked()
                }
                PressButton {
                    objectName: "userCardAssign"
                    visible: card.offersAssign
                    scale_: 0.94
                    width: actions.tileWidth
                    height: 66
                    text: qsTranslate("Dunmar", "Поручить")
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: text
                    background: Rectangle {
                        radius: 14
                        color: view.sectionFill
                        border.width: parent.visualFocus ? 2 : 0
                        border.color: view.accent
                    }
                    contentItem: Column {
                        spacing: 6
                        Item {
                            width: parent.width
                            height: 22
                            Symbol { anchors.centerIn: parent; name: "paperplane.fill"; size: 18; color: view.accent }
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: qsTranslate("Dunmar", "Поручить")
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: Math.round(12.5)
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 10
                            elide: Text.ElideRight
                            color: view.body
                        }
                    }
                    onClicked: card.assignToPerson()
                    Keys.onReturnPressed: clicked()
                }
            }

            // About.
            Rectangle {
                visible: card.about !== ""
                width: parent.width
                height: aboutColumn.implicitHeight + 28
                radius: 16
                color: view.sectionFill
                Column {
                    id: aboutColumn
                    x: 14; y: 14
                    width: parent.width - 28
                    spacing: 8
                    SectionLabel { text: qsTranslate("Dunmar", "О себе"); color: view.caption }
                    TextEdit {
                        width: parent.width
                        text: card.about
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        color: view.body
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            // Meetings shared with the person.
            Column {
                objectName: "userCardMeetings"
                visible: card.sharedEvents.length > 0 || card.sharedMeetings.length > 0
                width: parent.width
                spacing: 8
                SectionLabel { text: qsTranslate("Dunmar", "Встречи"); color: view.caption }
                Repeater {
                    model: card.sharedEvents
                    Rectangle {
                        required property var modelData
                        width: parent.width
                        height: eventRow.implicitHeight + 24
                        radius: 14
                        color: view.sectionFill
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.title + ", " + modelData.when
                        Row {
                            id: eventRow
                            x: 12
                            width: parent.width - 24
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10
                            Rectangle {
                                width: 30; height: 30; radius: 15
                                color: view.fill
                                anchors.verticalCenter: parent.verticalCenter
                                Symbol { anchors.centerIn: parent; name: "calendar"; size: 13; color: view.lavender }
                            }
                            Column {
                                width: parent.width - 40
                                spacing: 1
                                Line { width: parent.width; text: modelData.title; font.pixelSize: 14; font.weight: Font.Medium; color: view.primary; wrapMode: Text.NoWrap; elide: Text.ElideRight }
                                Line { text: modelData.when; font.pixelSize: 12; color: view.lavender }
                            }
                        }
                    }
                }
                Repeater {
                    model: card.sharedMeetings
                    CardButton {
                        id: meetingRow
                        required property var modelData
                        width: parent.width
                        height: 54
                        radius: 14
                        text: modelData.title
                        onClicked: card.openMeeting(modelData.id)
                        contentItem: Rectangle {
                            radius: 14
                            color: view.sectionFill
                            Rectangle {
                                id: wave
                                x: 12
                                width: 30; height: 30; radius: 15
                                color: view.fill
                                anchors.verticalCenter: parent.verticalCenter
                                Symbol { anchors.centerIn: parent; name: "waveform"; size: 13; color: view.accent }
                            }
                            Line {
                                anchors.left: wave.right
                                anchors.leftMargin: 10
                                anchors.right: meetingDate.left
                                anchors.rightMargin: 6
                                anchors.verticalCenter: parent.verticalCenter
                                text: meetingRow.modelData.title
                                font.pixelSize: 14
                                color: view.primary
                                wrapMode: Text.NoWrap
                                elide: Text.ElideRight
                            }
                            Line {
                                id: meetingDate
                                anchors.right: chevronMark.left
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                text: meetingRow.modelData.date
                                font.pixelSize: 12
                                color: view.caption
                                wrapMode: Text.NoWrap
                            }
                            Symbol {
                                id: chevronMark
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                name: "chevron.right"
                                size: 11
                                bold: true
                                color: view.chevron
                            }
                        }
                    }
                }
            }

            // Safety code.
            Rectangle {
                objectName: "userCardSafety"
                visible: card.showsSafety
                width: parent.width
                height: safetyColumn.implicitHeight + 28
                radius: 16
                color: view.sectionFill
                Column {
                    id: safetyColumn
                    x: 14; y: 14
                    width: parent.width - 28
                    spacing: 8
                    Row {
                        spacing: 8
                        Symbol {
                            name: card.keyChanged ? "exclamationmark.lock.fill" : "lock.fill"
                            size: 14
                            color: card.keyChanged ? view.amber : view.green
                        }
                        Line { text: qsTranslate("Dunmar", "Код шифрования"); font.pixelSize: Math.round(14.5); color: view.primary }
                    }
                    Column {
                        spacing: 4
                        width: parent.width
                        Accessible.role: Accessible.StaticText
                        Accessible.name: qsTranslate("Dunmar", "Код шифрования ") + card.safetyDigits
                        Text {
                            width: parent.width
                            text: card.safetyIcons
                            textFormat: Text.PlainText
                            font.pixelSize: 20
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 12
                            elide: Text.ElideRight
                        }
                        TextEdit {
                            objectName: "userCardDigits"
                            text: card.safetyDigits
                            readOnly: true
                            selectByMouse: true
                            textFormat: TextEdit.PlainText
                            font.family: Theme.monoFamily
                            font.pixelSize: 15
                            font.weight: Font.Medium
                            color: view.body
                        }
                    }
                    Line {
                        width: parent.width
                        text: card.safetyExplanation
                        font.pixelSize: 12
                        color: view.caption
                    }
                    CardButton {
                        objectName: "userCardTrust"
                        visible: card.keyChanged
                        text: qsTranslate("Dunmar", "Доверять новому ключу")
                        contentItem: Text {
                            text: parent.text
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: view.accent
                            padding: 4
                        }
                        onClicked: card.trustNewKey()
                    }
                }
            }

            // Report and block rows.
            Rectangle {
                visible: card.showsReportBlock
                width: parent.width
                height: 48 + 1 + 48
                radius: 16
                color: view.sectionFill
                CardButton {
                    objectName: "userCardReport"
                    width: parent.width
                    height: 48
                    radius: 16
                    text: qsTranslate("Dunmar", "Пожаловаться")
                    contentItem: Row {
                        leftPadding: 14
                        spacing: 12
                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 22
                            name: "exclamationmark.bubble"
                            size: 15
                            color: view.softRed
                        }
                        Line {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTranslate("Dunmar", "Пожаловаться")
                            font.pixelSize: 15
                            color: view.softRed
                        }
                    }
                    onClicked: card.report()
                }
                Rectangle {
                    x: 46
                    y: 48
                    width: parent.width - 46
                    height: 1
                    color: Qt.rgba(view.primary.r, view.primary.g, view.primary.b, 0.06)
                }
                CardButton {
                    objectName: "userCardBlock"
                    y: 49
                    width: parent.width
                    height: 48
                    radius: 16
                    text: card.blockTitle
                    contentItem: Row {
                        leftPadding: 14
                        spacing: 12
                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 22
                            name: card.blocked ? "hand.raised.slash" : "hand.raised"
                            size: 15
                            color: card.blocked ? view.accent : view.softRed
                        }
                        Line {
                            anchors.verticalCenter: parent.verticalCenter
                            text: card.blockTitle
                            font.pixelSize: 15
                            color: card.blocked ? view.accent : view.softRed
                        }
                    }
                    onClicked: card.toggleBlock()
                }
            }
        }
    }

    BlockDialog {
        anchors.fill: parent
        dialog: card.blockDialog
    }

    ReportSheet {
        anchors.fill: parent
        target: card.reporting
        app: view.app
        onClosed: card.reportClosed()
        onFinished: (blocked) => card.reportSent(blocked)
    }
}

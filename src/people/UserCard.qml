import QtQuick
import QtQuick.Controls
import Dunmar.Kit
import Dunmar.Model
import Dunmar.People.Models

// The card of another account, full screen: header, about, safety code, and
// the block row. Every decision is UserCardModel's; this file lays it out.
Item {
    id: view
    objectName: "userCard"
    property string account
    property string name
    property string roomId
    property string roomKind
    property bool inChat: false
    signal dismiss()
    implicitWidth: 600
    implicitHeight: 800

    UserCardModel {
        id: card
        account: view.account
        name: view.name
        roomId: view.roomId
        roomKind: view.roomKind
        inChat: view.inChat
        cloud: AppModel.cloud
        nav: AppModel.nav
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
        ScrollBar.vertical: ScrollBar {}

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
                    Text {
                        visible: card.account !== "" && card.emoji !== ""
                        text: card.emoji
                        textFormat: Text.PlainText
                        font.pixelSize: 24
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
                            width: 38 * 0.7; height: 38 * 0.7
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

            // Block row.
            Rectangle {
                visible: card.showsReportBlock
                width: parent.width
                height: 48
                radius: 16
                color: view.sectionFill
                CardButton {
                    objectName: "userCardBlock"
                    anchors.fill: parent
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
}

import QtQuick
import Dunmar.Kit
import Dunmar.Desktop.Models

// The settings page "Вызов помощника": how the helper is used, its hints, the
// call key and the talk key, the trust card and a summon on the spot.
Column {
    id: page
    property QtObject app // handed to every settings page
    objectName: "helperKeysPage"
    spacing: 14

    HelperKeySettings { id: keys }

    Text {
        width: parent.width
        text: keys.introduction
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: Math.round(13.5 * 1.25 + 3)
        font.family: Theme.fontFamily
        font.pixelSize: Math.round(13.5)
        color: Theme.secondaryText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    SectionLabel { label: qsTranslate("Dunmar", "Как пользоваться") }

    Rectangle {
        width: parent.width
        height: howTo.implicitHeight + 28
        radius: 14
        color: Theme.controlSurface
        Column {
            id: howTo
            x: 14; y: 14
            width: parent.width - 28
            spacing: 9
            Repeater {
                model: keys.howTo
                delegate: Row {
                    required property var modelData
                    width: howTo.width
                    spacing: 10
                    Symbol {
                        name: modelData.icon
                        size: 13
                        width: 20
                        topPadding: 1
                        color: Theme.accent
                    }
                    Text {
                        width: parent.width - 30
                        text: modelData.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.secondaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
        }
    }

    PressButton {
        id: hints
        objectName: "helperHints"
        focusPolicy: Qt.StrongFocus
        text: qsTranslate("Dunmar", "Показать подсказки на помощнике")
        Accessible.role: Accessible.Button
        Accessible.name: text
        Keys.onReturnPressed: clicked()
        contentItem: Row {
            spacing: 4
            Symbol { name: "questionmark.circle"; size: 14; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: hints.text
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Math.round(13.5)
                font.weight: Font.Medium
                font.underline: hints.activeFocus
                color: Theme.accent
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        onClicked: keys.showHints()
    }

    SectionLabel { label: qsTranslate("Dunmar", "Клавиша вызова — дважды") }
    HelperKeyChips {
        objectName: "callKeys"
        chips: keys.callChips
        onChosen: code => keys.chooseKey(code)
    }

    SectionLabel { label: qsTranslate("Dunmar", "Клавиша «говорить» — держать") }
    HelperKeyChips {
        objectName: "talkKeys"
        chips: keys.talkChips
        onChosen: code => keys.chooseTalkKey(code)
    }

    SectionLabel { label: qsTranslate("Dunmar", "Доступ"); topPadding: 6 }
    HelperTrustCard {
        objectName: "helperTrust"
        width: parent.width
        trusted: keys.trusted
        line: keys.trustLine
        note: keys.trustNote
    }

    // The commands to bind in the desktop's keyboard settings, where the keys
    // do not reach the helper from other programs.
    Column {
        objectName: "desktopCommands"
        visible: keys.desktopCommands.length > 0
        width: parent.width
        spacing: 6
        Repeater {
            model: keys.desktopCommands
            delegate: Row {
                id: commandRow
                required property var modelData
                width: parent.width
                spacing: 10
                Text {
                    width: 190
                    text: commandRow.modelData.label
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.secondaryText
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    width: parent.width - 190 - copy.width - 2 * commandRow.spacing
                    text: commandRow.modelData.command
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.monoFamily
                    font.pixelSize: 13
                    color: Theme.primaryText
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                PressButton {
                    id: copy
                    focusPolicy: Qt.StrongFocus
                    text: commandRow.modelData.copyLabel
                    Accessible.role: Accessible.Button
                    Accessible.name: text + " " + commandRow.modelData.command
                    Keys.onReturnPressed: clicked()
                    Keys.onSpacePressed: clicked()
                    anchors.verticalCenter: parent.verticalCenter
                    contentItem: Row {
                        spacing: 4
                        Symbol { name: "doc.on.doc"; size: 13; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: copy.text
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            font.underline: copy.activeFocus
                            color: Theme.accent
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    onClicked: keys.copyCommand(commandRow.modelData.command)
                }
            }
        }
    }

    PressButton {
        id: summon
        objectName: "helperSummon"
        focusPolicy: Qt.StrongFocus
        text: qsTranslate("Dunmar", "Позвать помощника сейчас")
        Accessible.role: Accessible.Button
        Accessible.name: text
        Keys.onReturnPressed: clicked()
        contentItem: Row {
            spacing: 4
            Symbol { name: "sparkles"; size: 14; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: summon.text
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: Math.round(13.5)
                font.weight: Font.Medium
                font.underline: summon.activeFocus
                color: Theme.accent
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        onClicked: keys.summonNow()
    }
}

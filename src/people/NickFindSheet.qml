import QtQuick
import Dunmar.Kit
import Dunmar.People.Models

// Finding an account by its exact nickname, and recording it in the dossier.
Flickable {
    id: sheet
    required property QtObject app
    objectName: "nickFindSheet"
    property string nick: ""
    property string person: ""
    signal dismiss()

    contentHeight: column.implicitHeight + 48
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    NickFindModel {
        id: find
        cloud: app.cloud
        store: app.people
        nav: app.nav
        personId: sheet.person
        onDismiss: sheet.dismiss()
    }
    Component.onCompleted: if (find.appear(sheet.nick)) field.forceActiveFocus()
    // A link that comes while the search is up starts it anew.
    onNickChanged: if (find.appear(sheet.nick)) field.forceActiveFocus()

    Column {
        id: column
        x: 20; y: 24
        width: sheet.width - 40
        spacing: 16

        Column {
            spacing: 4
            Text {
                text: qsTranslate("Dunmar", "Найти в Дунмаре")
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 24
                font.weight: Font.Medium
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                text: qsTranslate("Dunmar", "По точному нику — например, @") + "ivan.petrov"
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.secondaryText
            }
        }

        Row {
            width: parent.width
            spacing: 8
            Rectangle {
                width: parent.width - 56
                height: 48
                radius: 14
                color: Theme.deepSurface
                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    spacing: 2
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "@"
                        font.family: Theme.monoFamily
                        font.pixelSize: 16
                        font.weight: Font.Medium
                        color: Theme.accentText
                    }
                    InputField {
                        id: field
                        objectName: "nickFindField"
                        width: parent.width - 16
                        height: parent.height
                        text: find.text
                        placeholderText: qsTranslate("Dunmar", "ник")
                        font.family: Theme.monoFamily
                        font.pixelSize: 16
                        color: Theme.primaryText
                        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhPreferLatin
                        background: Item {}
                        Accessible.name: qsTranslate("Dunmar", "Ник")
                        onTextEdited: find.text = text
                        onAccepted: find.search()
                    }
                }
            }
            PressButton {
                objectName: "nickFindSearch"
                width: 48; height: 48
                enabled: find.canSearch
                focusPolicy: Qt.StrongFocus
                Accessible.name: qsTranslate("Dunmar", "Найти")
                contentItem: Item {
                    Symbol { anchors.centerIn: parent; visible: !find.searching; name: "magnifyingglass"; size: 16; bold: true; color: Theme.onAccent }
                    Spinner { anchors.centerIn: parent; visible: find.searching; size: 16 }
                }
                background: Rectangle { radius: 14; color: Theme.accent; opacity: find.canSearch || find.searching ? 1 : 0.4 }
                onClicked: find.search()
                Keys.onReturnPressed: clicked()
                Keys.onSpacePressed: clicked()
            }
        }

        Row {
            objectName: "nickFindMessage"
            visible: find.message !== ""
            width: parent.width
            spacing: 6
            Accessible.role: Accessible.StaticText
            Accessible.name: find.message
            Symbol {
                visible: find.messageIsError
                name: "exclamationmark.circle"
                size: 13
                color: Theme.warningText
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                width: parent.width - 20
                text: find.message
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: find.messageIsError ? 13 : 12.5
                color: find.messageIsError ? Theme.warningText : Theme.mutedText
            }
        }

        Rectangle {
            objectName: "nickFindCard"
            visible: opacity > 0
            opacity: find.hasFound ? 1 : 0
            scale: find.hasFound ? 1 : 0.97
            Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
            Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
            width: parent.width
            height: found.implicitHeight + 28
            radius: 18
            color: Theme.controlSurface
            border.width: 1
            border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.3)

            Column {
                id: found
                x: 14; y: 14
                width: parent.width - 28
                spacing: 14

                Row {
                    spacing: 12
                    Rectangle {
                        width: 54; height: 54; radius: 27
                        color: find.foundColor
                        opacity: 0.9
                        Text {
                            anchors.centerIn: parent
                            text: find.foundLetter
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 22
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3
                        Text {
                            objectName: "nickFindName"
                            text: find.foundName + (find.foundEmoji !== "" ? " " + find.foundEmoji : "")
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 18
                            font.weight: Font.Medium
                            color: Theme.primaryText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        Text {
                            text: "@" + find.foundNick
                            textFormat: Text.PlainText
                            font.family: Theme.monoFamily
                            font.pixelSize: 13
                            color: Theme.accentText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }

                // The dossier of the same name: linked only when the user says so.
                Row {
                    objectName: "nickFindSameName"
                    visible: find.sameNameQuestion !== ""
                    width: parent.width
                    spacing: 8
                    Text {
                        width: parent.width - sameName.width - 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: find.sameNameQuestion
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.primaryText
                    }
                    OSwitch {
                        id: sameName
                        objectName: "nickFindSameNameSwitch"
                        anchors.verticalCenter: parent.verticalCenter
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: find.sameNameQuestion
                        isOn: find.useSameName
                        onIsOnChanged: find.useSameName = isOn
                        Keys.onSpacePressed: clicked()
                    }
                }

                PressButton {
                    objectName: "nickFindWrite"
                    visible: find.offersChat
                    width: parent.width
                    height: 46
                    enabled: find.hasFound && !find.working
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: qsTranslate("Dunmar", "Написать")
                    contentItem: Row {
                        spacing: 8
                        Symbol { name: "bubble.left.fill"; size: 14; color: Theme.onAccent; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: qsTranslate("Dunmar", "Написать")
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: Math.round(14.5)
                            font.weight: Font.DemiBold
                            color: Theme.onAccent
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    background: Rectangle { radius: 13; color: Theme.accent; border.width: parent.visualFocus ? 2 : 0; border.color: Theme.primaryText }
                    onClicked: find.startChat()
                    Keys.onReturnPressed: clicked()
                    Keys.onSpacePressed: clicked()
                }

                PressButton {
                    objectName: "nickFindLink"
                    width: parent.width
                    height: 46
                    enabled: find.hasFound && !find.working
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: find.linkTitle
                    contentItem: Row {
                        spacing: 8
                        Symbol { name: "person.crop.circle.badge.checkmark"; size: 14; color: Theme.accentText; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: find.linkTitle
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            color: Theme.accentText
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    background: Rectangle { radius: 13; color: Theme.selectedFill; border.width: parent.visualFocus ? 2 : 0; border.color: Theme.accent }
                    onClicked: find.link()
                    Keys.onReturnPressed: clicked()
                    Keys.onSpacePressed: clicked()
                }

                Text {
                    visible: find.conflictNote !== ""
                    width: parent.width
                    text: find.conflictNote
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: "#e6b450"
                }
            }
        }

        Text {
            width: parent.width
            text: qsTranslate("Dunmar", "Ищем только по нику целиком — без телефона и почты. Человек сам задаёт ник в профиле Дунмара.")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.mutedText
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Calls

// The card about the call's end-to-end encryption with the four symbols both
// people compare. A tap outside the card or "Понятно" closes it.
Item {
    id: card
    objectName: "callSecurityCard"
    property CallScreenModel model
    signal close()

    MouseArea {
        anchors.fill: parent
        onClicked: card.close()
        Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.55) }
    }

    Rectangle {
        id: pane
        anchors.centerIn: parent
        width: Math.min(360, card.width - 48)
        height: column.implicitHeight + 24 + 20
        radius: 26
        color: Theme.plain ? "#141B2A" : "#1B1D29"
        border.width: 1
        border.color: Theme.plain ? "#232C3D" : "#292B31"
        Accessible.role: Accessible.Dialog
        Accessible.name: title.text
        MouseArea { anchors.fill: parent } // taps on the card stay on it

        Column {
            id: column
            x: 22; y: 24
            width: pane.width - 44
            spacing: 16
            readonly property color mint: Theme.plain ? "#7FC79B" : "#8FD1A4"
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 54; height: 54; radius: 27
                color: Qt.rgba(column.mint.r, column.mint.g, column.mint.b, 0.14)
                Symbol { anchors.centerIn: parent; name: "lock.shield.fill"; size: 24; color: column.mint }
            }
            Text {
                id: title
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTranslate("Dunmar", "Сквозное шифрование")
                textFormat: Text.PlainText
                font: Theme.font(19, Font.DemiBold)
                color: Theme.plain ? "#E8ECF3" : "#E9E9ED"
            }
            Column {
                width: parent.width
                spacing: 8
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 10
                    Repeater {
                        model: card.model ? card.model.codeSymbols : ["", "", "", ""]
                        Rectangle {
                            required property string modelData
                            objectName: "callCodeTile"
                            width: 62; height: 62; radius: 16
                            color: Theme.plain ? "#0B101B" : "#12131B"
                            border.width: modelData === "" ? 1.2 : 0
                            border.color: Theme.plain ? "#34405A" : "#3F424D"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: modelData
                            Text {
                                anchors.centerIn: parent
                                text: parent.modelData
                                textFormat: Text.PlainText
                                font.pixelSize: 34
                            }
                        }
                    }
                }
                Text {
                    objectName: "callCodeWaiting"
                    visible: card.model && !card.model.hasCode
                    width: parent.width
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTranslate("Dunmar", "Значки появятся, когда собеседник ответит и устройства обменяются ключами")
                    textFormat: Text.PlainText
                    font: Theme.font(12.5)
                    color: Theme.plain ? "#E3AE72" : "#F2B880"
                }
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                lineHeightMode: Text.FixedHeight
                lineHeight: font.pixelSize * 1.2 + 2
                text: qsTranslate("Dunmar", "Разговор шифруется на устройствах: сервер Дунмара его не слышит и не видит. Сравните значки с собеседником — если у вас одинаковые, между вами никого нет.")
                textFormat: Text.PlainText
                font: Theme.font(13.5)
                color: Theme.plain ? "#AAB4C6" : "#B2B6CA"
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                text: qsTranslate("Dunmar", "Значки собраны из ключей обоих устройств в этом звонке — у каждого звонка они свои. Прочитайте их друг другу вслух.")
                textFormat: Text.PlainText
                font: Theme.font(12)
                color: Theme.plain ? "#677187" : "#75798C"
            }
            PressButton {
                id: closeButton
                objectName: "callCodeClose"
                width: parent.width
                height: 46 + 2
                scale_: 0.94
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: qsTranslate("Dunmar", "Понятно")
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: card.close()
                contentItem: Item {
                    Rectangle {
                        y: 2
                        width: parent.width; height: 46; radius: 23
                        color: Theme.plain ? "#5C86D8" : "#9184D9"
                        border.width: closeButton.visualFocus ? 2 : 0
                        border.color: "white"
                        Text {
                            anchors.centerIn: parent
                            text: closeButton.Accessible.name
                            textFormat: Text.PlainText
                            font: Theme.font(15, Font.DemiBold)
                            color: Theme.plain ? "#FFFFFF" : "#161826"
                        }
                    }
                }
            }
        }
    }
    function focusClose() { closeButton.forceActiveFocus(Qt.TabFocusReason) }
}

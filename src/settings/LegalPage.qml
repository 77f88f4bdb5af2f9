import QtQuick
import Dunmar.Kit
import Dunmar.Settings.Models

// The legal pages: the title, the two documents' chips and the chosen
// document as plain text, its links as buttons.
Item {
    id: page
    property QtObject app // handed to every settings page
    objectName: "legalPage"

    LegalPageModel { id: legal }

    Rectangle { anchors.fill: parent; color: Theme.sheetBackground }

    Column {
        id: head
        x: 20; y: 24
        width: parent.width - 40
        spacing: 12
        Text {
            Accessible.role: Accessible.Heading
            Accessible.name: text
            text: qsTranslate("Dunmar", "Условия и конфиденциальность")
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 24
            font.weight: Font.Medium
            color: Theme.plain ? Qt.rgba(232 / 255, 236 / 255, 243 / 255, 1) : Qt.rgba(233 / 255, 233 / 255, 237 / 255, 1)
        }
        Row {
            spacing: 6
            Chip {
                objectName: "legalPrivacy"
                label: qsTranslate("Dunmar", "Конфиденциальность")
                on: legal.page === "privacy"
                size: 13; hPad: 12; vPad: 6; radius: 14
                onPicked: legal.choose("privacy")
            }
            Chip {
                objectName: "legalTerms"
                label: qsTranslate("Dunmar", "Условия")
                on: legal.page === "terms"
                size: 13; hPad: 12; vPad: 6; radius: 14
                onPicked: legal.choose("terms")
            }
        }
    }

    Rectangle {
        id: sheet
        anchors { top: head.bottom; topMargin: 12; left: parent.left; leftMargin: 20; right: parent.right
                  rightMargin: 20; bottom: parent.bottom; bottomMargin: 16 }
        radius: 16
        color: Theme.controlSurface
        clip: true

        Flickable {
            id: flick
            objectName: "legalDocument"
            anchors.fill: parent
            anchors.margins: 16
            contentHeight: blocks.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Column {
                id: blocks
                width: flick.width
                spacing: 10
                Repeater {
                    model: legal.blocks
                    delegate: Column {
                        id: block
                        required property var modelData
                        required property int index
                        width: blocks.width
                        spacing: 6
                        readonly property bool heading: modelData.kind === "heading"
                        readonly property bool item: modelData.kind === "item"
                        Text {
                            visible: text !== ""
                            width: parent.width
                            leftPadding: block.item ? 18 : 0
                            text: (block.item ? "•  " : "") + block.modelData.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.family: Theme.fontFamily
                            font.pixelSize: block.heading ? Math.max(15, 22 - 2 * block.modelData.level) : 14
                            font.weight: block.heading ? Font.Medium : Font.Normal
                            color: block.heading ? Theme.primaryText : Theme.secondaryText
                            Accessible.role: block.heading ? Accessible.Heading : Accessible.StaticText
                            Accessible.name: block.modelData.text
                        }
                        Flow {
                            visible: block.modelData.links.length > 0
                            width: parent.width
                            leftPadding: block.item ? 18 : 0
                            spacing: 6
                            Repeater {
                                model: block.modelData.links
                                delegate: PressButton {
                                    required property var modelData
                                    required property int index
                                    width: Math.min(implicitWidth, blocks.width)
                                    focusPolicy: Qt.StrongFocus
                                    Accessible.role: Accessible.Button
                                    Accessible.name: modelData.text
                                    leftPadding: 10; rightPadding: 10; topPadding: 4; bottomPadding: 4
                                    contentItem: Text {
                                        text: modelData.text
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 13
                                        color: Theme.accentText
                                    }
                                    background: Rectangle {
                                        radius: 8
                                        color: "transparent"
                                        border.width: 1
                                        border.color: parent.activeFocus ? Theme.accent : Theme.border
                                    }
                                    onClicked: legal.follow(block.index, index)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

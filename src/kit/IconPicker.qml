import QtQuick
import QtQuick.Controls
import Dunmar.Kit

// The choice of the program's icon: seven tiles, the one in use marked.
Rectangle {
    id: picker
    objectName: "iconPicker"
    color: Theme.sheetBackground
    // The icon believed in use; read when the screen is made.
    property string current: AppIcons.current

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth
        Column {
            x: 20
            y: 24
            width: parent.width - 40
            spacing: 16
            bottomPadding: 24
            Text {
                text: qsTranslate("Dunmar", "Иконка")
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 26
                font.weight: Font.Medium
                color: Theme.knob
            }
            Text {
                width: parent.width
                text: qsTranslate("Dunmar", "Выберите, как Дунмар выглядит на рабочем столе.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.mutedText
            }
            Grid {
                id: grid
                columns: 3
                columnSpacing: 14
                rowSpacing: 16
                width: parent.width
                readonly property real cell: Math.max(10, (width - 2 * columnSpacing) / 3)
                Repeater {
                    model: AppIcons.icons
                    delegate: FlatButton {
                        id: tile
                        required property var modelData
                        objectName: "iconTile"
                        readonly property bool selected: modelData.name === picker.current
                        width: grid.cell
                        focusPolicy: Qt.StrongFocus
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.title
                        // Marked for assistive technology as the tile in use.
                        checked: selected
                        Accessible.checkable: true
                        Accessible.checked: selected
                        Accessible.onPressAction: tile.clicked()
                        Keys.onReturnPressed: tile.clicked()
                        Keys.onEnterPressed: tile.clicked()
                        onClicked: if (AppIcons.choose(modelData.name)) picker.current = modelData.name
                        contentItem: Column {
                            spacing: 8
                            Item {
                                width: tile.width
                                height: width
                                Image {
                                    anchors.fill: parent
                                    source: tile.modelData.preview
                                    sourceSize: Qt.size(256, 256)
                                    fillMode: Image.PreserveAspectFit
                                    smooth: true
                                }
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 20
                                    color: "transparent"
                                    border.width: 3
                                    border.color: tile.selected ? Theme.accent : "transparent"
                                }
                                Rectangle {
                                    anchors.fill: parent
                                    anchors.margins: -4
                                    radius: 24
                                    color: "transparent"
                                    border.width: 1.5
                                    border.color: Theme.brandEnd
                                    visible: tile.visualFocus
                                }
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: tile.modelData.title
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: 13 // 12.5
                                color: tile.selected ? Theme.knob : Theme.mutedText
                            }
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Templates as T
import Dunmar.Kit
import Dunmar.Mascot

// The chooser of the card's status sticker. It edits the caller's texts: set
// sticker, emoji and expanded, and write back what `written` and
// `expandedToggled` hand over; `notice` asks the caller to show a notice.
Column {
    id: picker
    property string sticker
    property string emoji
    property bool expanded: false
    signal written(string sticker, string emoji)
    signal expandedToggled(bool expanded)
    signal notice(string icon, string text)
    readonly property alias model: choice
    spacing: 10

    StickerPickerModel {
        id: choice
        sticker: picker.sticker
        emoji: picker.emoji
        expanded: picker.expanded
        onWritten: (s, e) => picker.written(s, e)
        onExpandedToggled: (v) => picker.expandedToggled(v)
        onNotice: (icon, text) => picker.notice(icon, text)
    }

    component Cell: T.AbstractButton {
        id: cell
        property bool selected: false
        property string caption
        property Component figure
        implicitWidth: grid.cellWidth
        implicitHeight: 6 + 54 + 2 + captionText.implicitHeight + 7
        focusPolicy: Qt.StrongFocus
        padding: 0
        Accessible.name: caption
        Accessible.checkable: true
        Accessible.checked: selected
        Accessible.onPressAction: cell.clicked()
        background: Rectangle {
            radius: 13
            color: cell.selected ? choice.selectedFill : choice.cellFill
            border.width: cell.selected ? 1.5 : (cell.visualFocus ? 1 : 0)
            border.color: cell.selected ? choice.selectedBorder : choice.caption
        }
        contentItem: Item {
            Loader {
                x: (parent.width - 54) / 2
                y: 6
                width: 54
                height: 54
                sourceComponent: cell.figure
            }
            Text {
                id: captionText
                x: 4
                y: 6 + 54 + 2
                width: parent.width - 8
                text: cell.caption
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                minimumPointSize: 8
                font: Theme.font(10.5)
                color: cell.selected ? choice.selectedCaption : choice.caption
                Accessible.ignored: true
            }
        }
    }

    Grid {
        id: grid
        readonly property int columnCount: Math.max(1, Math.floor((picker.width + 8) / (70 + 8)))
        readonly property real cellWidth: Math.min(92, (picker.width - 8 * (columnCount - 1)) / columnCount)
        columns: columnCount
        spacing: 8
        // Cells come in from 0.9 of their size, fading in.
        add: Transition {
            NumberAnimation { property: "scale"; from: 0.9; to: 1; duration: 250; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
        }
        move: Transition {
            NumberAnimation { properties: "x,y"; duration: 250; easing.type: Easing.OutCubic }
        }

        Cell {
            objectName: "stickerNone"
            caption: qsTranslate("Dunmar", "Без значка")
            selected: choice.noneSelected
            figure: Component {
                Symbol { name: "nosign"; size: 20; color: choice.caption; Accessible.ignored: true }
            }
            onClicked: choice.clearBadge()
        }

        Repeater {
            // The first cell, "Без значка", stands before the repeater.
            model: choice.cells.slice(1)
            delegate: Cell {
                id: gridCell
                required property var modelData
                objectName: modelData.kind === "sticker" ? "sticker-" + modelData.raw : "stickerEmoji"
                caption: modelData.label
                selected: modelData.selected
                figure: modelData.kind === "emoji" ? emojiFigure : modelData.kind === "sticker" ? stickerFigure : null
                onClicked: if (modelData.kind === "sticker") choice.choose(modelData.raw)

                Component {
                    id: emojiFigure
                    Text {
                        text: gridCell.modelData.emoji
                        textFormat: Text.PlainText
                        font.pixelSize: 34
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        Accessible.ignored: true
                    }
                }
                Component {
                    id: stickerFigure
                    StickerView { code: gridCell.modelData.preview; size: 54; Accessible.ignored: true }
                }
            }
        }
    }

    T.AbstractButton {
        id: ownRow
        visible: opacity > 0
        opacity: picker.expanded ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        width: picker.width
        height: 40 + 18
        focusPolicy: Qt.StrongFocus
        Accessible.name: qsTranslate("Dunmar", "С моим помощником")
        Accessible.checkable: true
        Accessible.checked: choice.ownLookOn
        Accessible.onPressAction: ownRow.clicked()
        onClicked: choice.toggleOwnLook()
        background: Rectangle {
            radius: 13
            color: choice.cellFill
            border.width: ownRow.visualFocus ? 1 : 0
            border.color: choice.caption
        }
        contentItem: Row {
            leftPadding: 12
            rightPadding: 12
            spacing: 10
            StickerView {
                anchors.verticalCenter: parent.verticalCenter
                width: 40; height: 40
                size: 40
                code: choice.ownLookPreview
                Accessible.ignored: true
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: ownRow.width - 24 - 40 - 20 - 16 - 20
                spacing: 2
                Text {
                    text: qsTranslate("Dunmar", "С моим помощником")
                    textFormat: Text.PlainText
                    font: Theme.font(14, Font.Medium)
                    color: choice.rowTitle
                }
                Text {
                    width: parent.width
                    text: choice.ownLookDetail
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.font(11.5)
                    color: choice.caption
                }
            }
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: choice.ownLookOn ? "checkmark.circle.fill" : "circle"
                size: 20
                color: choice.ownLookOn ? choice.selectedBorder : choice.markOff
            }
        }
    }

    T.AbstractButton {
        id: toggle
        objectName: "stickerToggle"
        visible: choice.toggleShown
        width: picker.width
        height: 36
        focusPolicy: Qt.StrongFocus
        Accessible.name: choice.toggleText
        Accessible.onPressAction: toggle.clicked()
        onClicked: choice.toggleExpanded()
        background: Rectangle {
            radius: 12
            color: choice.cellFill
            border.width: toggle.visualFocus ? 1 : 0
            border.color: choice.caption
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: choice.toggleText
                    textFormat: Text.PlainText
                    font: Theme.font(13, Font.Medium)
                    color: choice.toggleColour
                }
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.down"
                    size: 10.5
                    bold: true
                    rotation: picker.expanded ? 180 : 0
                    color: choice.toggleColour
                    Behavior on rotation { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
                }
            }
        }
    }
}

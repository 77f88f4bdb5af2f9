import QtQuick
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.Projects.Models

// The list of boards inside the tasks page: "Новый проект", the empty card,
// one row per active board with its column chips.
Item {
    id: home
    required property QtObject app
    implicitWidth: 420
    implicitHeight: stack.implicitHeight

    ProjectsHomeModel {
        id: homeModel
        nav: app.nav
        store: app.projects
    }

    Column {
        id: stack
        width: home.width
        spacing: 12

        FlatButton {
            id: createButton
            objectName: "projectsCreate"
            width: parent.width
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTranslate("Dunmar", "Новый проект")
            onClicked: homeModel.creating = true
            Keys.onReturnPressed: homeModel.creating = true
            Keys.onSpacePressed: homeModel.creating = true
            contentItem: Rectangle {
                implicitHeight: createRow.implicitHeight + 24
                radius: 16
                color: Theme.controlSurface
                border.width: createButton.activeFocus ? 2 : 0
                border.color: Theme.accent
                Row {
                    id: createRow
                    x: 12; y: 12
                    spacing: 12
                    Rectangle {
                        width: 40; height: 40; radius: 20
                        color: Theme.selectedFill
                        Symbol { anchors.centerIn: parent; name: "plus"; size: 16; bold: true; color: Theme.accentText }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            text: qsTranslate("Dunmar", "Новый проект")
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily; font.pixelSize: 15; font.weight: Font.Medium
                            color: Theme.primaryText
                        }
                        Text {
                            text: qsTranslate("Dunmar", "Разработка, дизайн, продажи, найм — или свои колонки")
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily; font.pixelSize: 12
                            color: Theme.secondaryText
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "projectsEmptyCard"
            visible: homeModel.empty
            width: parent.width
            height: emptyColumn.implicitHeight + 44
            radius: 20
            color: Theme.controlSurface
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTranslate("Dunmar", "Доски проектов")
            Column {
                id: emptyColumn
                x: 22; y: 22
                width: parent.width - 44
                spacing: 10
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTranslate("Dunmar", "Доски проектов")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily; font.pixelSize: 15; font.weight: Font.Medium
                    color: Theme.primaryText
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: qsTranslate("Dunmar", "Задачи по колонкам: что надо, что в работе, что готово. Карточку можно поручить человеку, приложить голосовое и файлы.")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily; font.pixelSize: 13
                    color: Theme.secondaryText
                }
            }
        }

        Repeater {
            model: homeModel.rows
            delegate: FocusScope {
                id: rowItem
                required property var row
                required property string key
                objectName: "projectRow"
                width: stack.width
                height: rowCard.height
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: row.accessibleName
                Accessible.onPressAction: homeModel.open(key)
                Keys.onReturnPressed: homeModel.open(key)
                Keys.onSpacePressed: homeModel.open(key)
                Keys.onMenuPressed: rowMenu.popup(rowItem, 20, 20)

                Rectangle {
                    id: rowCard
                    width: parent.width
                    height: rowColumn.implicitHeight + 28
                    radius: 18
                    color: Theme.controlSurface
                    border.width: rowItem.activeFocus ? 2 : 0
                    border.color: Theme.accent
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        onClicked: (mouse) => {
                            if (mouse.button === Qt.RightButton)
                                rowMenu.popup()
                            else
                                homeModel.open(rowItem.key)
                        }
                    }
                    Column {
                        id: rowColumn
                        x: 14; y: 14
                        width: parent.width - 28
                        spacing: 10
                        Item {
                            width: parent.width
                            height: Math.max(34, titles.implicitHeight)
                            Rectangle {
                                id: badge
                                width: 34; height: 34; radius: 10
                                anchors.verticalCenter: parent.verticalCenter
                                color: Qt.rgba(Qt.color(rowItem.row.color).r, Qt.color(rowItem.row.color).g, Qt.color(rowItem.row.color).b, 0.15)
                                Symbol { anchors.centerIn: parent; name: rowItem.row.icon; size: 15; color: rowItem.row.color }
                            }
                            Column {
                                id: titles
                                anchors.left: badge.right; anchors.leftMargin: 10
                                anchors.right: rowMascot.shown ? rowMascot.left : chevron.left; anchors.rightMargin: 6
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                Text {
                                    width: parent.width
                                    text: rowItem.row.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.family: Theme.fontFamily; font.pixelSize: 16; font.weight: Font.Medium
                                    color: Theme.primaryText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Text {
                                    objectName: "projectCounts"
                                    text: rowItem.row.counts
                                    textFormat: Text.PlainText
                                    font.family: Theme.fontFamily; font.pixelSize: 12
                                    color: Theme.secondaryText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                            // The board's mascot, reaching 6 points into the row's margins above and below.
                            ProjectMascot {
                                id: rowMascot
                                objectName: "projectRowMascot"
                                visible: shown
                                anchors.right: chevron.left; anchors.rightMargin: 4
                                anchors.verticalCenter: parent.verticalCenter
                                width: implicitWidth; height: implicitHeight
                                icon: rowItem.row.icon
                                title: rowItem.row.name
                                mood: "idle"
                                size: 50
                                Accessible.ignored: true
                            }
                            Symbol {
                                id: chevron
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                name: "chevron.right"; size: 12; bold: true
                                color: Theme.mutedText
                            }
                        }
                        Row {
                            id: strip
                            width: parent.width
                            spacing: 4
                            visible: rowItem.row.chips.length > 0
                            Repeater {
                                model: rowItem.row.chips
                                FlatButton {
                                    id: chip
                                    required property var modelData
                                    width: (strip.width - 4 * (rowItem.row.chips.length - 1)) / rowItem.row.chips.length
                                    focusPolicy: Qt.StrongFocus
                                    Accessible.role: Accessible.Button
                                    Accessible.name: modelData.label
                                    onClicked: homeModel.openColumn(rowItem.key, modelData.index)
                                    Keys.onReturnPressed: homeModel.openColumn(rowItem.key, modelData.index)
                                    Keys.onSpacePressed: homeModel.openColumn(rowItem.key, modelData.index)
                                    contentItem: Column {
                                        topPadding: 4; bottomPadding: 4
                                        spacing: 3
                                        Rectangle {
                                            width: chip.width; height: 4; radius: 2
                                            color: rowItem.row.color
                                            opacity: chip.modelData.opacity
                                        }
                                        Text {
                                            width: chip.width
                                            text: chip.modelData.label
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            font.family: Theme.fontFamily; font.pixelSize: 10
                                            color: chip.activeFocus ? Theme.primaryText : Theme.mutedText
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                PopupMenu {
                    id: rowMenu
                    PopupMenuItem { text: qsTranslate("Dunmar", "В архив"); symbol: "archivebox"; onTriggered: homeModel.archive(rowItem.key) }
                    PopupMenuItem { text: qsTranslate("Dunmar", "Удалить"); symbol: "trash"; destructive: true; onTriggered: homeModel.remove(rowItem.key) }
                }
            }
        }
    }

    // Made only while it is up: a cover waiting in the window would take the
    // window's focus from whatever had it.
    Loader {
        parent: home.Window.contentItem
        anchors.fill: parent
        z: 50
        active: homeModel.creating
        sourceComponent: LayeredCover {
            Component.onCompleted: presented = true
            source: Qt.resolvedUrl("NewProjectSheet.qml")
            properties: ({ app: home.app })
            onDismissed: homeModel.creating = false
        }
    }
}

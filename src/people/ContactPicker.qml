import QtQuick
import QtQuick.Dialogs
import Dunmar.Kit
import Dunmar.People.Models

// The contact picker over the program's contact book: a search, the contacts,
// and vCard files added to the book. It hands back the chosen contact once
// (picked) and closes; closing without a choice hands back nothing.
FocusScope {
    id: picker
    objectName: "contactPicker"
    property bool full: true
    signal picked(string name, string phone, string email)
    signal closed()

    anchors.fill: parent
    z: 60

    function close() { picker.closed() }

    ContactPickerModel {
        id: book
        full: picker.full
        onPicked: (name, phone, email) => picker.picked(name, phone, email)
    }
    Component.onCompleted: { book.reload(); search.forceActiveFocus() }
    Keys.onEscapePressed: picker.close()

    MouseArea { anchors.fill: parent; hoverEnabled: true; onClicked: picker.close() }
    Rectangle { anchors.fill: parent; color: Qt.rgba(5 / 255, 6 / 255, 10 / 255, 0.7) }

    Rectangle {
        id: card
        width: Math.min(520, parent.width - 40)
        height: Math.min(560, parent.height - 60)
        anchors.centerIn: parent
        radius: 16
        color: PeopleLook.background
        border.width: 1
        border.color: PeopleLook.border
        MouseArea { anchors.fill: parent } // taps on the card stay on it

        Column {
            id: top
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
            spacing: 12
            Item {
                width: parent.width
                height: Math.max(heading.implicitHeight, closeButton.implicitHeight)
                Text {
                    id: heading
                    text: qsTranslate("Dunmar", "Контакты")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 20
                    font.weight: Font.Medium
                    color: PeopleLook.primaryText
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                LabelButton {
                    id: closeButton
                    objectName: "contactPickerClose"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    text: qsTranslate("Dunmar", "Закрыть")
                    symbol: "xmark"
                    tint: PeopleLook.secondaryText
                    onClicked: picker.close()
                }
            }
            Rectangle {
                width: parent.width
                height: 40
                radius: 12
                color: PeopleLook.card
                TextInput {
                    id: search
                    objectName: "contactSearch"
                    anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
                    verticalAlignment: TextInput.AlignVCenter
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: PeopleLook.primaryText
                    selectionColor: PeopleLook.strongAccent
                    clip: true
                    activeFocusOnTab: true
                    Accessible.role: Accessible.EditableText
                    Accessible.name: qsTranslate("Dunmar", "Поиск")
                    onTextChanged: book.query = text
                    Keys.onDownPressed: if (list.count > 0) { list.currentIndex = 0; list.forceActiveFocus() }
                    Keys.onReturnPressed: if (list.count === 1) book.choose(0)
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: search.text === ""
                        text: qsTranslate("Dunmar", "Поиск")
                        textFormat: Text.PlainText
                        font: search.font
                        color: PeopleLook.muted
                    }
                }
            }
            LabelButton {
                id: importButton
                objectName: "contactImport"
                text: qsTranslate("Dunmar", "Добавить файл vCard")
                symbol: "folder.badge.plus"
                onClicked: fileDialog.open()
            }
            Text {
                width: parent.width
                visible: text !== ""
                text: book.status
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: PeopleLook.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        ListView {
            id: list
            objectName: "contactList"
            anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom; margins: 20; topMargin: 12 }
            clip: true
            model: book
            spacing: 4
            keyNavigationEnabled: true
            activeFocusOnTab: true
            delegate: PeopleButton {
                id: contactRow
                required property int index
                required property string name
                required property string details
                width: ListView.view.width
                text: name
                Accessible.description: details
                focus: ListView.isCurrentItem
                onClicked: book.choose(index)
                contentItem: Column {
                    padding: 10
                    spacing: 2
                    Text {
                        width: contactRow.width - 20
                        text: contactRow.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: PeopleLook.primaryText
                    }
                    Text {
                        width: contactRow.width - 20
                        visible: text !== ""
                        text: contactRow.details
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: PeopleLook.secondaryText
                    }
                }
                background: Rectangle {
                    radius: 12
                    color: contactRow.activeFocus ? PeopleLook.tile : PeopleLook.card
                }
            }
            Text {
                anchors.centerIn: parent
                width: parent.width - 40
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: text !== ""
                text: book.emptyText
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: PeopleLook.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    FileDialog {
        id: fileDialog
        title: qsTranslate("Dunmar", "Файл vCard")
        nameFilters: [qsTranslate("Dunmar", "Контакты vCard (*.vcf *.vcard)")]
        fileMode: FileDialog.OpenFile
        onAccepted: book.importFile(selectedFile)
    }
}

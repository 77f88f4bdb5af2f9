import QtQuick
import QtQuick.Templates as T
import QtQuick.Dialogs
import Dunmar.Kit
import Dunmar.Vocabulary.Models

// The vocabulary: the voice card, the heard and noticed words, the paste
// field with the file import, and the list with its export.
Item {
    id: page
    required property QtObject app
    objectName: "vocabularyPage"

    VocabularySheetModel {
        id: words
        settings: app.settings
        nav: app.nav
        voice: app.voice
        meetings: app.meetings
        tasks: app.tasks
        people: app.people
        speechModels: app.speechModels
    }
    Component.onDestruction: words.cancel()

    FileDialog {
        id: picker
        title: qsTranslate("Dunmar", "Из файла")
        fileMode: FileDialog.OpenFile
        currentFolder: words.pickFolder
        nameFilters: [qsTranslate("Dunmar", "Текст (*.txt *.csv *.text)"), qsTranslate("Dunmar", "Все файлы (*)")]
        onAccepted: words.importFile(selectedFile)
    }

    component Caption: Text {
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.letterSpacing: 1.1
        font.capitalization: Font.AllUppercase
        color: Theme.mutedText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    component Card: Rectangle {
        default property alias content: inner.data
        width: parent.width
        height: inner.implicitHeight + 28
        radius: 16
        color: Theme.controlSurface
        Column {
            id: inner
            x: 14; y: 14
            width: parent.width - 28
            spacing: 10
        }
    }

    component PageButton: FlatButton {
        id: control
        property color fill: Theme.accent
        property color ink: Theme.sheetBackground
        property string symbol: ""
        property real fontSize: 14
        focusPolicy: Qt.StrongFocus
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: control.clicked()
        Keys.onReturnPressed: control.clicked()
        Keys.onEnterPressed: control.clicked()
        opacity: enabled ? 1 : 0.55
        background: Rectangle {
            radius: 12
            color: control.fill
            Rectangle {
                anchors.fill: parent
                anchors.margins: -3
                radius: 15
                color: "transparent"
                border.width: 1.5
                border.color: Theme.brandEnd
                visible: control.visualFocus
            }
        }
        contentItem: Item {
            implicitWidth: label.implicitWidth
            implicitHeight: label.implicitHeight
            Row {
                id: label
                anchors.centerIn: parent
                spacing: 4
                Symbol {
                    visible: control.symbol !== ""
                    name: control.symbol
                    size: control.fontSize
                    color: control.ink
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: control.text
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: control.fontSize
                    font.weight: Font.Medium
                    color: control.ink
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        scale: down ? 0.97 : 1
    }

    component WordCard: Card {
        id: wordCard
        property string caption
        property var list: []
        Item {
            width: parent.width
            height: Math.max(captionText.implicitHeight, addAll.implicitHeight)
            Caption {
                id: captionText
                text: wordCard.caption
                anchors.verticalCenter: parent.verticalCenter
            }
            PageButton {
                id: addAll
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: qsTranslate("Dunmar", "Добавить все")
                fill: "transparent"
                ink: Theme.accentText
                fontSize: 13
                leftPadding: 6; rightPadding: 6; topPadding: 4; bottomPadding: 4
                onClicked: words.addFromCard(wordCard.list)
            }
        }
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: wordCard.list
                WordChip {
                    required property string modelData
                    word: modelData
                    onClicked: words.addFromCard([modelData])
                }
            }
        }
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentHeight: column.implicitHeight + 54
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: ThinScrollBar { policy: T.ScrollBar.AsNeeded }

        Column {
            id: column
            x: 20; y: 24
            width: scroll.width - 40
            spacing: 18

            Column {
                width: parent.width
                spacing: 6
                Text {
                    text: qsTranslate("Dunmar", "Словарь")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 26
                    font.weight: Font.Medium
                    color: Theme.primaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: qsTranslate("Dunmar", "Названия компаний, товаров, имена и термины. Дунмар будет писать их правильно — в заметках и совещаниях.")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.secondaryText
                }
            }

            // The voice card.
            Rectangle {
                width: parent.width
                height: voice.implicitHeight + 32
                radius: 18
                color: Theme.controlSurface
                Column {
                    id: voice
                    x: 16; y: 16
                    width: parent.width - 32
                    spacing: 12
                    Row {
                        width: parent.width
                        spacing: 10
                        Symbol {
                            name: words.listening ? "waveform" : "mic"
                            size: 18
                            color: Theme.accentText
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            objectName: "earText"
                            width: parent.width - 28
                            text: words.earText
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            maximumLineCount: 3
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            color: words.listening ? Theme.primaryText : Theme.secondaryText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    PageButton {
                        width: parent.width
                        height: 50
                        text: words.voiceButtonTitle
                        symbol: words.listening ? "checkmark" : "mic.fill"
                        fill: words.listening ? Theme.urgentFill : Theme.accent
                        fontSize: 15
                        onClicked: words.toggleListening()
                        Behavior on fill { ColorAnimation { duration: 250; easing.type: Easing.OutCubic } }
                    }
                    Text {
                        visible: words.earError !== ""
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: words.earError
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: Theme.warningText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    // The speech model is missing: its download, on its page.
                    PageButton {
                        objectName: "vocabularyModelOffer"
                        visible: words.modelOffer !== ""
                        width: parent.width
                        height: 40
                        text: words.modelOffer
                        symbol: "arrow.down.circle"
                        fontSize: 14
                        onClicked: words.takeModelOffer()
                    }
                }
            }

            WordCard {
                objectName: "heardCard"
                visible: words.heard.length > 0
                caption: qsTranslate("Dunmar", "Услышал")
                list: words.heard
            }

            WordCard {
                objectName: "noticedCard"
                visible: list.length > 0
                caption: qsTranslate("Dunmar", "Дунмар заметил в ваших записях")
                list: words.suggestions
            }

            // The paste card.
            Card {
                Caption { text: qsTranslate("Dunmar", "Списком") }
                Rectangle {
                    width: parent.width
                    height: Math.min(Math.max(field.implicitHeight, 2 * 20 + 24), 6 * 20 + 24)
                    radius: 12
                    color: Theme.deepSurface
                    InputArea {
                        id: field
                        anchors.fill: parent
                        padding: 12
                        wrapMode: TextEdit.Wrap
                        placeholderText: qsTranslate("Dunmar", "Через запятую или с новой строки")
                        placeholderTextColor: Theme.mutedText
                        color: Theme.primaryText
                        selectionColor: Theme.accent
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        background: null
                        Accessible.role: Accessible.EditableText
                        Accessible.name: placeholderText
                        KeyNavigation.priority: KeyNavigation.BeforeItem
                        Keys.onTabPressed: addButton.enabled ? addButton.forceActiveFocus() : fileButton.forceActiveFocus()
                    }
                }
                Row {
                    width: parent.width
                    spacing: 10
                    PageButton {
                        id: addButton
                        width: (parent.width - 10) / 2
                        height: 42
                        text: qsTranslate("Dunmar", "Добавить")
                        enabled: words.canAdd(field.text)
                        fill: enabled ? Theme.accent : Theme.border
                        onClicked: {
                            words.addPasted(field.text)
                            field.text = ""
                        }
                    }
                    PageButton {
                        id: fileButton
                        width: (parent.width - 10) / 2
                        height: 42
                        text: qsTranslate("Dunmar", "Из файла")
                        symbol: "doc.badge.plus"
                        fill: Theme.selectedFill
                        ink: Theme.primaryText
                        onClicked: picker.open()
                    }
                }
            }

            // The list card.
            Card {
                Item {
                    width: parent.width
                    height: Math.max(listCaption.implicitHeight, 26)
                    Caption {
                        id: listCaption
                        text: words.listCaption
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    PageButton {
                        id: exportButton
                        visible: words.vocabulary.length > 0
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTranslate("Dunmar", "Поделиться списком")
                        fill: "transparent"
                        ink: Theme.accentText
                        symbol: "square.and.arrow.up"
                        fontSize: 13
                        leftPadding: 6; rightPadding: 6; topPadding: 4; bottomPadding: 4
                        onClicked: {
                            share.items = [words.exportText()]
                            share.visible = true
                        }
                    }
                }
                Text {
                    visible: words.vocabulary.length === 0
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: qsTranslate("Dunmar", "Пока пусто — наговорите, вставьте или выберите из замеченного.")
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.mutedText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Flow {
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: words.vocabulary
                        WordChip {
                            required property string modelData
                            word: modelData
                            inList: true
                            onClicked: words.removeWord(modelData)
                        }
                    }
                }
            }
        }
    }

    ShareSheet {
        id: share
        visible: false
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        subject: qsTranslate("Dunmar", "Словарь")
        onVisibleChanged: if (visible) forceActiveFocus()
        onFinished: (action, completed) => { share.visible = false; exportButton.forceActiveFocus() }
    }
}

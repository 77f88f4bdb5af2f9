import QtQuick
import QtQuick.Dialogs
import Dunmar.Kit
import Dunmar.Projects.Models

// "Голосовые и файлы" of one card: the rows, the memo draft waiting to be
// listened to and sent, record and attach. The viewer and the share sheet
// cover `overlay`.
Column {
    id: section
    required property QtObject app
    required property Item overlay
    property string projectId
    property string cardId
    spacing: 10

    CardAttachmentsModel {
        id: files
        nav: section.app.nav
        store: section.app.projects
        sync: section.app.boards
        voiceBusy: section.app.voice ? section.app.voice.busy : false
        projectId: section.projectId
        cardId: section.cardId
    }
    readonly property QtObject recorder: files.recorder

    QtObject {
        id: tone
        readonly property color primary: Theme.plain ? "#E8ECF3" : "#E9E9ED"
        readonly property color tertiary: Theme.plain ? "#677187" : "#75798C"
        readonly property color secondary: Theme.plain ? "#8691A6" : "#9397AB"
        readonly property color warning: Theme.plain ? "#E3AE72" : "#F2B880"
        readonly property color row: Theme.plain ? "#141B2A" : "#1B1D29"
        readonly property color iconCircle: Theme.plain ? "#182441" : "#2B2741"
        readonly property color iconGlyph: Theme.plain ? "#B9CCF4" : "#D2CEFD"
        readonly property color accent: Theme.plain ? "#5C86D8" : "#9184D9"
        readonly property color onAccent: Theme.plain ? "#FFFFFF" : "#161826"
        readonly property color button: Theme.plain ? "#232C3D" : "#292B31"
        readonly property color red: Theme.plain ? "#D9705F" : "#D97A6C"
        readonly property color deleteText: Theme.plain ? "#E89383" : "#EBA497"
        readonly property color draftFill: Theme.plain ? "#182441" : "#2B2741"
        readonly property color draftOutline: Theme.plain ? "#30508F" : "#5D5294"
    }

    // A filled button of the section: symbol and text, by mouse and keys.
    component SectionButton: FlatButton {
        id: button
        property string symbol
        property string label
        property color fill
        property color ink
        property int weight: Font.DemiBold
        property int buttonHeight: 44
        property string fontFamily: Theme.fontFamily
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: label
        Keys.onReturnPressed: clicked()
        Keys.onSpacePressed: clicked()
        opacity: enabled ? 1 : 0.45
        contentItem: Rectangle {
            implicitHeight: button.buttonHeight
            radius: 12
            color: button.fill
            border.width: button.activeFocus ? 2 : 0
            border.color: tone.primary
            Row {
                anchors.centerIn: parent
                spacing: 8
                Symbol { name: button.symbol; size: 14; color: button.ink; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: button.label
                    textFormat: Text.PlainText
                    font.family: button.fontFamily; font.pixelSize: 14; font.weight: button.weight
                    color: button.ink
                }
            }
        }
    }

    SectionLabel { label: qsTranslate("Dunmar", "Голосовые и файлы"); color: tone.tertiary }

    Repeater {
        model: files.rows
        Rectangle {
            id: row
            required property var modelData
            objectName: "attachmentRow"
            width: section.width
            height: rowLine.implicitHeight + 20
            radius: 12
            color: tone.row
            border.width: row.modelData.playing ? 1 : 0
            border.color: tone.accent
            Row {
                id: rowLine
                x: 10; y: 10
                width: parent.width - 20
                spacing: 10
                FlatButton {
                    id: iconButton
                    objectName: "attachmentOpen"
                    width: 36; height: 36
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: (row.modelData.voice ? (row.modelData.playing ? qsTranslate("Dunmar", "Остановить ") : qsTranslate("Dunmar", "Слушать "))
                                                          : qsTranslate("Dunmar", "Открыть ")) + row.modelData.name
                    onClicked: files.openAttachment(row.modelData.id)
                    Keys.onReturnPressed: clicked()
                    Keys.onSpacePressed: clicked()
                    contentItem: Rectangle {
                        radius: 18
                        color: tone.iconCircle
                        border.width: iconButton.activeFocus ? 2 : 0
                        border.color: tone.accent
                        Symbol { anchors.centerIn: parent; name: row.modelData.symbol; size: 14; color: tone.iconGlyph }
                    }
                }
                Column {
                    spacing: 1
                    anchors.verticalCenter: parent.verticalCenter
                    width: rowLine.width - 36 - menuButton.width - (cloudMark.visible ? cloudMark.width + 10 : 0) - 30
                    Text {
                        width: parent.width
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: Theme.fontFamily; font.pixelSize: 14
                        color: tone.primary
                    }
                    Text {
                        width: parent.width
                        text: row.modelData.detail
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.font(11.5)
                        color: tone.tertiary
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                Symbol {
                    id: cloudMark
                    visible: row.modelData.cloud
                    anchors.verticalCenter: parent.verticalCenter
                    name: "icloud"; size: 11; color: tone.tertiary
                }
                FlatButton {
                    id: menuButton
                    width: 30; height: 30
                    anchors.verticalCenter: parent.verticalCenter
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.ButtonMenu
                    Accessible.name: qsTranslate("Dunmar", "Ещё: ") + row.modelData.name
                    onClicked: rowMenu.popup(menuButton, 0, menuButton.height)
                    Keys.onReturnPressed: clicked()
                    Keys.onSpacePressed: clicked()
                    contentItem: Rectangle {
                        radius: 15
                        color: menuButton.activeFocus || menuButton.hovered ? tone.iconCircle : "transparent"
                        Symbol { anchors.centerIn: parent; name: "ellipsis"; size: 14; color: tone.secondary }
                    }
                    PopupMenu {
                        id: rowMenu
                        PopupMenuItem {
                            text: qsTranslate("Dunmar", "Отправить")
                            symbol: "square.and.arrow.up"
                            onTriggered: files.shareAttachment(row.modelData.id)
                        }
                        PopupMenuItem {
                            text: qsTranslate("Dunmar", "Удалить")
                            symbol: "trash"
                            destructive: true
                            onTriggered: files.removeAttachment(row.modelData.id)
                        }
                    }
                }
            }
        }
    }

    // The new memo, to be listened to before it is sent.
    Rectangle {
        id: draftCard
        objectName: "voiceDraft"
        // Comes and goes with a fade and a 6-point drop.
        readonly property bool shown: files.hasDraft
        visible: opacity > 0
        enabled: shown
        width: section.width
        height: draftColumn.implicitHeight + 20
        radius: 12
        color: Qt.rgba(tone.draftFill.r, tone.draftFill.g, tone.draftFill.b, 0.5)
        border.width: 1
        border.color: tone.draftOutline
        opacity: shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        transform: Translate {
            y: draftCard.shown ? 0 : 6
            Behavior on y { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        }
        Column {
            id: draftColumn
            x: 10; y: 10
            width: parent.width - 20
            spacing: 10
            Row {
                spacing: 10
                width: parent.width
                FlatButton {
                    id: draftPlay
                    objectName: "draftPlay"
                    width: 36; height: 36
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: files.draftPlaying ? qsTranslate("Dunmar", "Остановить новое голосовое") : qsTranslate("Dunmar", "Прослушать новое голосовое")
                    onClicked: files.playDraft()
                    Keys.onReturnPressed: clicked()
                    Keys.onSpacePressed: clicked()
                    contentItem: Rectangle {
                        radius: 18
                        color: tone.accent
                        border.width: draftPlay.activeFocus ? 2 : 0
                        border.color: tone.primary
                        Symbol { anchors.centerIn: parent; name: files.draftPlaying ? "stop.fill" : "play.fill"; size: 14; color: tone.onAccent }
                    }
                }
                Column {
                    spacing: 1
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        text: qsTranslate("Dunmar", "Новое голосовое")
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.Medium
                        color: tone.primary
                    }
                    Text {
                        objectName: "draftDetail"
                        text: files.draftDetail
                        textFormat: Text.PlainText
                        font: Theme.font(11.5)
                        color: tone.tertiary
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }
            Row {
                spacing: 10
                width: parent.width
                SectionButton {
                    objectName: "draftDelete"
                    width: (parent.width - 10) / 2
                    buttonHeight: 42
                    symbol: "trash"; label: qsTranslate("Dunmar", "Удалить")
                    weight: Font.Medium
                    fill: Qt.rgba(tone.red.r, tone.red.g, tone.red.b, 0.1)
                    ink: tone.deleteText
                    Accessible.name: qsTranslate("Dunmar", "Удалить новое голосовое")
                    onClicked: files.deleteDraft()
                }
                SectionButton {
                    objectName: "draftSend"
                    width: (parent.width - 10) / 2
                    buttonHeight: 42
                    symbol: "arrow.up"; label: qsTranslate("Dunmar", "Отправить")
                    fill: tone.accent
                    ink: tone.onAccent
                    Accessible.name: qsTranslate("Dunmar", "Отправить новое голосовое")
                    onClicked: files.sendDraft()
                }
            }
        }
    }

    // Record and attach; while a draft waits, neither.
    Row {
        visible: !files.hasDraft
        width: section.width
        spacing: 10
        property double now: Date.now()
        Timer {
            running: section.recorder.recording
            interval: 250; repeat: true; triggeredOnStart: true
            onTriggered: parent.now = Date.now()
        }
        SectionButton {
            id: recordButton
            objectName: "cardVoice"
            width: (parent.width - 10) / 2
            readonly property bool on: section.recorder.recording
            symbol: on ? "stop.fill" : "mic.fill"
            label: on ? Format.duration(Math.max(0, parent.now - section.recorder.started.getTime()) / 1000) : qsTranslate("Dunmar", "Голосовое")
            fontFamily: on ? Theme.monoFamily : Theme.fontFamily
            weight: on ? Font.Normal : Font.DemiBold
            fill: on ? tone.red : tone.button
            ink: on ? tone.onAccent : tone.primary
            Accessible.name: on ? qsTranslate("Dunmar", "Остановить запись") : qsTranslate("Dunmar", "Записать голосовое")
            onClicked: files.toggleRecording()
        }
        SectionButton {
            objectName: "cardAttachFile"
            width: (parent.width - 10) / 2
            enabled: !section.recorder.recording
            symbol: "paperclip"; label: qsTranslate("Dunmar", "Файл")
            weight: Font.Normal
            fill: tone.button
            ink: tone.primary
            Accessible.name: qsTranslate("Dunmar", "Приложить файл")
            onClicked: picker.open()
        }
    }

    Text {
        visible: files.copying > 0
        text: qsTranslate("Dunmar", "Копирую файл…")
        textFormat: Text.PlainText
        font.family: Theme.fontFamily; font.pixelSize: 12
        color: tone.tertiary
    }

    Text {
        objectName: "voiceError"
        visible: section.recorder.error !== ""
        width: section.width
        wrapMode: Text.Wrap
        text: section.recorder.error
        textFormat: Text.PlainText
        font.family: Theme.fontFamily; font.pixelSize: 12
        color: tone.warning
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    FileDialog {
        id: picker
        title: qsTranslate("Dunmar", "Файл")
        fileMode: FileDialog.OpenFiles
        currentFolder: files.pickFolder
        onAccepted: files.importFiles(selectedFiles)
    }

    // The viewer of a picture, a PDF's first page or a text.
    Rectangle {
        id: viewer
        objectName: "attachmentPreview"
        parent: section.overlay
        anchors.fill: parent
        z: 100
        visible: files.preview.shown
        color: Theme.sheetBackground
        Accessible.role: Accessible.Dialog
        Accessible.name: files.preview.title
        onVisibleChanged: if (visible) previewClose.forceActiveFocus()
        Keys.onEscapePressed: files.preview.close()
        MouseArea { anchors.fill: parent; onWheel: (wheel) => wheel.accepted = true }
        Text {
            id: previewTitle
            x: 20; y: 16
            width: parent.width - 40 - previewClose.width
            text: files.preview.title
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font.family: Theme.fontFamily; font.pixelSize: 15; font.weight: Font.Medium
            color: tone.primary
        }
        SectionButton {
            id: previewClose
            objectName: "previewClose"
            anchors { right: parent.right; rightMargin: 16; top: parent.top; topMargin: 10 }
            width: 110
            buttonHeight: 34
            symbol: "xmark"; label: qsTranslate("Dunmar", "Закрыть")
            fill: tone.button
            ink: tone.primary
            onClicked: files.preview.close()
            Keys.onEscapePressed: files.preview.close()
        }
        Item {
            id: pane
            anchors { left: parent.left; right: parent.right; top: previewClose.bottom; bottom: parent.bottom; margins: 16 }
            Image {
                id: picture
                objectName: "previewImage"
                anchors.fill: parent
                visible: files.preview.kind === "image"
                source: visible ? files.preview.image : ""
                asynchronous: true
                fillMode: Image.PreserveAspectFit
                sourceSize.width: 1600
                sourceSize.height: 1600
                Accessible.role: Accessible.Graphic
                Accessible.name: status === Image.Ready ? qsTranslate("Dunmar", "Просмотр: ") + files.preview.title : ""
                onStatusChanged: if (status === Image.Error) files.preview.pictureFailed()
            }
            Flickable {
                anchors.fill: parent
                visible: files.preview.kind === "text"
                contentHeight: previewText.implicitHeight
                clip: true
                TextEdit {
                    id: previewText
                    objectName: "previewText"
                    width: parent.width
                    readOnly: true
                    selectByMouse: true
                    text: parent.visible ? files.preview.text : ""
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font.family: Theme.monoFamily; font.pixelSize: 13
                    color: tone.primary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTranslate("Dunmar", "Текст файла")
                }
            }
            Spinner { anchors.centerIn: parent; visible: files.preview.busy }
            Text {
                objectName: "previewMessage"
                anchors.centerIn: parent
                width: parent.width - 40
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: files.preview.message !== ""
                text: files.preview.message
                textFormat: Text.PlainText
                font.family: Theme.fontFamily; font.pixelSize: 14
                color: tone.warning
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    // The share sheet for one attachment's file.
    Rectangle {
        parent: section.overlay
        anchors.fill: parent
        z: 100
        visible: files.shareItems.length > 0
        color: Qt.rgba(0, 0, 0, 0.5)
        MouseArea { anchors.fill: parent; onClicked: files.shareFinished() }
        ShareSheet {
            objectName: "attachmentShareSheet"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 360)
            items: files.shareItems
            subject: files.shareSubject
            visible: parent.visible
            onVisibleChanged: if (visible) forceActiveFocus()
            onFinished: (action, completed) => files.shareFinished()
        }
    }
}

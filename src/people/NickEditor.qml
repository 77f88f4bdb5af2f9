import QtQuick
import Dunmar.Kit
import Dunmar.People.Models

// The nickname card of the profile: the nickname with copy, share and edit,
// or the field that checks a new one with the back end.
Column {
    id: card
    required property QtObject app
    objectName: "nickEditor"
    spacing: 8
    visible: editor.available
    // Where the share sheet opens (the window's content).
    property Item shareParent: Window.window ? Window.window.contentItem : card

    NickEditorModel {
        id: editor
        cloud: app.cloud
        nav: app.nav
    }
    onVisibleChanged: editor.setShown(visible)

    component IconButton: PressButton {
        id: icon
        property string symbol
        width: 36; height: 36
        focusPolicy: Qt.StrongFocus
        Accessible.name: text
        HoverTip { visible: icon.hovered; text: icon.text }
        contentItem: Item { Symbol { anchors.centerIn: parent; name: icon.symbol; size: 14; color: Theme.accentText } }
        background: Rectangle { radius: 10; color: Theme.deepSurface; border.width: icon.visualFocus ? 2 : 0; border.color: Theme.accent }
        Keys.onReturnPressed: clicked()
        Keys.onSpacePressed: clicked()
    }
    component LinkButton: PressButton {
        id: linkButton
        property color tint: Theme.secondaryText
        focusPolicy: Qt.StrongFocus
        Accessible.name: text
        contentItem: Text { text: linkButton.text; textFormat: Text.PlainText; font.family: Theme.fontFamily; font.pixelSize: 13; color: linkButton.tint }
        Keys.onReturnPressed: clicked()
        Keys.onSpacePressed: clicked()
    }

    SectionLabel { text: qsTranslate("Dunmar", "Ник в Дунмаре"); color: Theme.secondaryText }

    Rectangle {
        width: parent.width
        height: body.implicitHeight + 28
        radius: 16
        color: Theme.controlSurface

        Column {
            id: body
            x: 14; y: 14
            width: parent.width - 28
            spacing: 10

            // Display mode.
            Column {
                visible: !editor.editMode
                width: parent.width
                spacing: 8
                Row {
                    width: parent.width
                    spacing: 6
                    TextEdit {
                        objectName: "nickShown"
                        width: parent.width - 3 * 42
                        anchors.verticalCenter: parent.verticalCenter
                        readOnly: true
                        selectByMouse: true
                        text: "@" + editor.currentNick
                        textFormat: TextEdit.PlainText
                        font.family: Theme.monoFamily
                        font.pixelSize: 17
                        font.weight: Font.Medium
                        color: Theme.primaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    IconButton { objectName: "nickCopy"; symbol: "doc.on.doc"; text: qsTranslate("Dunmar", "Скопировать"); onClicked: editor.copyNick() }
                    IconButton {
                        objectName: "nickShare"
                        symbol: "square.and.arrow.up"
                        text: qsTranslate("Dunmar", "Поделиться")
                        onClicked: { share.items = [editor.shareText]; shareLayer.visible = true }
                    }
                    IconButton {
                        objectName: "nickEdit"
                        symbol: "pencil"
                        text: qsTranslate("Dunmar", "Изменить")
                        onClicked: { editor.beginEdit(); field.forceActiveFocus() }
                    }
                }
                Text {
                    width: parent.width
                    text: qsTranslate("Dunmar", "По нику вас найдут в «Знакомствах». Телефон и почту никто не видит.")
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.mutedText
                }
            }

            // Edit mode.
            Column {
                visible: editor.editMode
                width: parent.width
                spacing: 8
                Row {
                    width: parent.width
                    spacing: 8
                    Rectangle {
                        width: parent.width - 54
                        height: 46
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
                                objectName: "nickField"
                                width: parent.width - 16
                                height: parent.height
                                text: editor.text
                                placeholderText: qsTranslate("Dunmar", "придумайте ник")
                                font.family: Theme.monoFamily
                                font.pixelSize: 16
                                color: Theme.primaryText
                                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhPreferLatin
                                background: Item {}
                                Accessible.name: qsTranslate("Dunmar", "Ник")
                                onTextEdited: editor.text = text
                                onAccepted: editor.save()
                            }
                        }
                    }
                    PressButton {
                        objectName: "nickSave"
                        width: 46; height: 46
                        enabled: editor.canSave && !editor.saving
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: qsTranslate("Dunmar", "Сохранить ник")
                        contentItem: Item {
                            Symbol { anchors.centerIn: parent; visible: !editor.saving; name: "checkmark"; size: 15; bold: true; color: Theme.onAccent }
                            Spinner { anchors.centerIn: parent; visible: editor.saving; size: 16 }
                        }
                        background: Rectangle { radius: 14; color: Theme.accent; opacity: editor.canSave ? 1 : 0.4 }
                        onClicked: editor.save()
                        Keys.onReturnPressed: clicked()
                        Keys.onSpacePressed: clicked()
                    }
                }
                Row {
                    objectName: "nickStatus"
                    width: parent.width
                    spacing: 6
                    visible: editor.statusText !== ""
                    Accessible.role: Accessible.StaticText
                    Accessible.name: editor.statusText
                    readonly property var looks: ({
                        error: ["exclamationmark.circle.fill", Theme.warningText],
                        rule: ["", Theme.secondaryText],
                        problem: ["exclamationmark.circle.fill", Theme.warningText],
                        own: ["checkmark.circle.fill", Theme.accentText],
                        checking: ["", Theme.secondaryText],
                        free: ["checkmark.circle.fill", "#8fd1a4"],
                        taken: ["xmark.circle.fill", Theme.warningText]
                    })
                    readonly property var look: looks[editor.statusKind] || ["", Theme.secondaryText]
                    Spinner { visible: editor.statusKind === "checking"; size: 12; anchors.verticalCenter: parent.verticalCenter }
                    Symbol { visible: parent.look[0] !== ""; name: parent.look[0]; size: 12; color: parent.look[1]; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        width: parent.width - 20
                        text: editor.statusText
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        color: parent.look[1]
                    }
                }
                Row {
                    spacing: 16
                    visible: editor.showsCancel
                    LinkButton { objectName: "nickCancel"; text: qsTranslate("Dunmar", "Отмена"); onClicked: editor.cancelEdit() }
                    LinkButton {
                        objectName: "nickRemove"
                        visible: editor.showsRemove
                        text: qsTranslate("Dunmar", "Убрать ник")
                        tint: Theme.warningText
                        onClicked: editor.removeNick()
                    }
                }
            }
        }
    }

    // The nickname's text and link through the share sheet.
    Item {
        id: shareLayer
        parent: card.shareParent
        anchors.fill: parent
        z: 60
        visible: false
        MouseArea { anchors.fill: parent; onClicked: shareLayer.visible = false }
        Rectangle { anchors.fill: parent; color: "#000000"; opacity: 0.45 }
        ShareSheet {
            id: share
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 360)
            onVisibleChanged: if (visible) forceActiveFocus()
            onFinished: shareLayer.visible = false
        }
    }
}

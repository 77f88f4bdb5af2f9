import QtQuick
import Dunmar.Kit
import Dunmar.Messenger.Core

// The complaint about a person or a message, over the view that opened it.
// `target` is the report target's map; `finished(blocked)` comes once after
// a report went through, `closed()` whenever the sheet goes.
FocusScope {
    id: sheet
    property var target: ({})
    property QtObject app: null
    readonly property bool shown: target !== undefined && target !== null && target.account !== undefined
    signal finished(bool blocked)
    signal closed()
    visible: shown
    z: 20

    ReportSheetModel {
        id: report
        target: sheet.shown ? sheet.target : ({})
        cloud: sheet.app ? sheet.app.cloud : null
        nav: sheet.app ? sheet.app.nav : null
        onDismiss: sheet.closed()
        onSent: (blocked) => sheet.finished(blocked)
    }
    onShownChanged: if (shown) Qt.callLater(() => firstReason.forceActiveFocus())
    Keys.onEscapePressed: event => { event.accepted = true; sheet.closed() }

    // The control that takes the keyboard scrolls into sight.
    Connections {
        target: sheet.Window.window
        enabled: sheet.shown
        function onActiveFocusItemChanged() {
            for (let item = sheet.Window.activeFocusItem; item; item = item.parent)
                if (item === column) {
                    sheet.reveal(sheet.Window.activeFocusItem)
                    return
                }
        }
    }
    function reveal(item) {
        const top = item.mapToItem(column, 0, 0).y + column.y
        if (top + item.height + 16 > scroller.contentY + scroller.height)
            scroller.contentY = Math.min(top + item.height + 16 - scroller.height,
                                         Math.max(0, scroller.contentHeight - scroller.height))
        else if (top - 16 < scroller.contentY)
            scroller.contentY = Math.max(0, top - 16)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.sheetBackground
        MouseArea { anchors.fill: parent }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.height + 54
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: column
            objectName: "reportSheet"
            y: 24
            x: (scroller.width - width) / 2
            width: Math.min(560, scroller.width - 40)
            spacing: 16

            Column {
                width: parent.width
                spacing: 6
                Row {
                    width: parent.width
                    Text {
                        width: parent.width - closeButton.width
                        text: report.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.font(24, Font.Medium)
                        color: Theme.primaryText
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    TextButton {
                        id: closeButton
                        objectName: "reportClose"
                        symbol: "xmark"
                        text: ""
                        Accessible.name: qsTranslate("Dunmar", "Закрыть")
                        onClicked: sheet.closed()
                    }
                }
                Text {
                    width: parent.width
                    text: report.fromLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.font(14)
                    color: Theme.secondaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            Column {
                width: parent.width
                spacing: 8
                Text {
                    text: qsTranslate("Dunmar", "Что не так")
                    textFormat: Text.PlainText
                    font: Theme.font(13)
                    color: Theme.secondaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Rectangle {
                    width: parent.width
                    height: reasonColumn.height
                    radius: 16
                    color: Theme.deepSurface
                    Column {
                        id: reasonColumn
                        width: parent.width
                        Repeater {
                            model: report.reasons
                            FlatButton {
                                id: reasonRow
                                required property var modelData
                                required property int index
                                objectName: "reportReason_" + modelData.key
                                width: reasonColumn.width
                                height: 46
                                focusPolicy: Qt.StrongFocus
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: modelData.label
                                Accessible.checkable: true
                                Accessible.checked: modelData.on
                                Keys.onReturnPressed: clicked()
                                Keys.onEnterPressed: clicked()
                                onClicked: report.reason = modelData.key
                                Component.onCompleted: if (index === 0) firstReason.target = reasonRow
                                contentItem: Item {
                                    Rectangle {
                                        anchors.fill: parent
                                        radius: 16
                                        color: "transparent"
                                        border.width: reasonRow.visualFocus ? 2 : 0
                                        border.color: Theme.accent
                                    }
                                    Text {
                                        x: 14
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: reasonRow.modelData.label
                                        textFormat: Text.PlainText
                                        font: Theme.font(15)
                                        color: Theme.primaryText
                                    }
                                    Symbol {
                                        anchors.right: parent.right
                                        anchors.rightMargin: 14
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: reasonRow.modelData.on ? "checkmark.circle.fill" : "circle"
                                        size: 18
                                        color: reasonRow.modelData.on ? Theme.accent : Theme.dimText
                                    }
                                    Rectangle {
                                        visible: reasonRow.modelData.key !== "other"
                                        x: 14
                                        width: parent.width - 14
                                        height: 1
                                        anchors.bottom: parent.bottom
                                        color: Theme.line
                                    }
                                }
                            }
                        }
                    }
                }
            }

            InputArea {
                id: commentField
                objectName: "reportComment"
                width: parent.width
                height: Math.min(Math.max(implicitHeight, 2 * 22 + 28), 5 * 22 + 28)
                padding: 14
                font: Theme.font(15)
                ground: Theme.deepSurface
                placeholderText: qsTranslate("Dunmar", "Что случилось — по желанию")
                placeholderTextColor: Theme.secondaryText
                text: report.comment
                Accessible.name: placeholderText
                Keys.onBacktabPressed: event => { event.accepted = true; commentField.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason) }
                Keys.onTabPressed: event => { event.accepted = true; commentField.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason) }
                onTextChanged: if (text !== report.comment) {
                    report.comment = text
                    if (text !== report.comment) {
                        text = report.comment
                        cursorPosition = text.length
                    }
                }
            }

            Rectangle {
                visible: report.showsAttach
                width: parent.width
                height: attachBox.height + 28
                radius: 16
                color: Theme.deepSurface
                Column {
                    id: attachBox
                    x: 14; y: 14
                    width: parent.width - 28
                    spacing: 10
                    DunmarSwitch {
                        objectName: "reportAttach"
                        width: parent.width
                        label: qsTranslate("Dunmar", "Приложить текст сообщения")
                        checked: report.attach
                        onToggled: report.attach = checked
                    }
                    Text {
                        width: parent.width
                        text: report.attachPreview
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        font: Theme.font(13.5)
                        color: report.attach ? Theme.primaryText : Theme.mutedText
                    }
                    Text {
                        width: parent.width
                        text: qsTranslate("Dunmar", "Переписка зашифрована: без вашего согласия Дунмар не видит её текст. Если приложить — текст этого сообщения увидит только модератор Дунмара.")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.font(12)
                        color: Theme.secondaryText
                    }
                }
            }

            Rectangle {
                visible: report.showsBlock
                width: parent.width
                height: blockSwitch.height + 28
                radius: 16
                color: Theme.deepSurface
                DunmarSwitch {
                    id: blockSwitch

                    objectName: "reportAlsoBlock"
                    x: 14; y: 14
                    width: parent.width - 28
                    accessibleName: qsTranslate("Dunmar", "Заблокировать")
                    checked: report.alsoBlock
                    onToggled: report.alsoBlock = checked
                    Column {
                        width: parent.width
                        spacing: 2
                        Text {
                            text: qsTranslate("Dunmar", "Заблокировать")
                            textFormat: Text.PlainText
                            font: Theme.font(15)
                            color: Theme.primaryText
                        }
                        Text {
                            width: parent.width
                            text: qsTranslate("Dunmar", "Не сможет писать, звонить и звать в переписку")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.font(12)
                            color: Theme.secondaryText
                        }
                    }
                }
            }

            Row {
                width: parent.width
                spacing: 6
                Symbol { name: "checkmark.shield"; size: 12.5; color: Theme.secondaryText }
                Text {
                    width: parent.width - 20
                    text: qsTranslate("Dunmar", "Жалобы рассматривает команда Дунмара в течение 24 часов: удаляем недопустимое и блокируем нарушителей. Ответ придёт в «Поддержку».")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.font(12.5)
                    color: Theme.secondaryText
                }
            }

            Text {
                objectName: "reportError"
                visible: report.error !== ""
                width: parent.width
                text: report.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.font(13)
                color: Theme.warningText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            PressButton {
                id: sendButton
                objectName: "reportSend"
                scale_: 0.97
                width: parent.width
                height: 54
                enabled: report.canSend
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: report.sendLabel
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: report.send()
                background: Rectangle {
                    radius: 15
                    color: report.reason !== "" ? Theme.accent : Theme.controlSurface
                    border.width: sendButton.visualFocus ? 2 : 0
                    border.color: Theme.primaryText
                }
                contentItem: Text {
                    text: report.sendLabel
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: Theme.font(16, Font.DemiBold)
                    color: report.reason !== "" ? Theme.onAccent : Theme.mutedText
                }
            }
        }
    }

    // The first reason takes the keyboard when the sheet opens.
    QtObject {
        id: firstReason
        property Item target: null
        function forceActiveFocus() { if (target) target.forceActiveFocus() }
    }
}

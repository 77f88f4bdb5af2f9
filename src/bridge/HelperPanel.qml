import QtQuick
import Dunmar.Bridge

// The helper panel: from the bottom up, the text box (when open), the shelf
// (when open), the bar of five buttons, the mascot and the speech bubble, all
// against the right edge. Every decision lives in `panel` (PanelModel).
Item {
    id: root
    width: 380
    height: 560

    readonly property color ink: Qt.rgba(1, 1, 1, 0.85)

    // What of the window is panel: the window takes clicks there only, and where
    // nothing composites the desktop it draws only there.
    readonly property var solidParts: [
        part(bubble, bubble.opacity > 0, bubble.radius),
        part(mascot, mascot.visible, 0),
        part(bar, bar.visible, bar.radius),
        part(shelf, shelf.visible, 14),
        part(inputBox, inputBox.visible, inputBox.radius),
    ].filter(p => p !== null)
    function part(item, shown, radius) {
        return shown ? { x: item.x, y: item.y, width: item.width, height: item.height, radius: radius } : null
    }

    component SymbolButton: Rectangle {
        id: button
        property string glyph
        property string tip
        property color tint: root.ink
        signal pressed()
        width: 36; height: 30; radius: 8
        color: area.containsMouse ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
        Accessible.name: tip
        Accessible.role: Accessible.Button
        Text {
            anchors.centerIn: parent
            text: button.glyph
            font.family: "Material Icons"
            font.pixelSize: 18
            color: button.tint
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.pressed()
        }
    }

    // Text box
    Rectangle {
        id: inputBox
        objectName: "inputBox"
        visible: panel.writing
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: 300
        height: Math.max(18, Math.min(130, field.contentHeight)) + 20
        radius: 14
        color: Qt.rgba(22 / 255, 24 / 255, 42 / 255, 0.98)
        border.color: Qt.rgba(145 / 255, 132 / 255, 217 / 255, 0.6)
        TextEdit {
            id: field
            objectName: "field"
            x: 12; y: 10; width: 246
            height: parent.height - 20
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            color: "white"
            font.pixelSize: 14
            focus: panel.writing
            Accessible.role: Accessible.EditableText
            Accessible.name: qsTranslate("Dunmar", "Напишите: «напомни в 10 позвонить»")
            Text {
                visible: field.text.length === 0
                text: qsTranslate("Dunmar", "Напишите: «напомни в 10 позвонить»")
                color: Qt.rgba(1, 1, 1, 0.4)
                font.pixelSize: 14
            }
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    if (event.modifiers & Qt.AltModifier) {
                        field.insert(field.cursorPosition, "\n")
                    } else {
                        const text = field.text
                        field.text = ""
                        panel.submit(text)
                    }
                    event.accepted = true
                } else if (event.key === Qt.Key_Escape) {
                    panel.closeWriting()
                    event.accepted = true
                }
            }
        }
        SymbolButton {
            objectName: "open"
            x: 264; y: 4; width: 30; height: 30
            glyph: "\ue89e"
            tip: qsTranslate("Dunmar", "Открыть Дунмар")
            onPressed: panel.press("open")
        }
    }

    // Shelf
    Loader {
        id: shelf
        objectName: "shelf"
        active: typeof shelfModel !== "undefined"
        visible: panel.trayOpen
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: panel.writing ? inputBox.top : parent.bottom
        anchors.bottomMargin: panel.writing ? 6 : 8
        width: 300
        height: 74
        source: "ShotShelf.qml"
    }

    // Button bar
    Rectangle {
        id: bar
        objectName: "bar"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: panel.trayOpen ? shelf.top : (panel.writing ? inputBox.top : parent.bottom)
        anchors.bottomMargin: panel.trayOpen ? 6 : (panel.writing ? 6 : 14)
        width: 196; height: 34; radius: 17
        color: Qt.rgba(30 / 255, 33 / 255, 51 / 255, 0.97)
        border.color: Qt.rgba(1, 1, 1, 0.1)
        Row {
            x: 4; y: 2; spacing: 2
            SymbolButton { objectName: "write"; glyph: "\ue3c9"; tip: qsTranslate("Dunmar", "Написать помощнику"); onPressed: panel.press("write") }
            SymbolButton { objectName: "mic"; glyph: panel.micListening ? "\ue1b8" : "\ue029"; tip: qsTranslate("Dunmar", "Слушать"); onPressed: panel.press("mic") }
            SymbolButton {
                objectName: "shots"; glyph: "\ue413"; tip: qsTranslate("Dunmar", "Скриншоты рядом")
                tint: panel.trayOpen ? Qt.rgba(185 / 255, 174 / 255, 1, 1) : root.ink
                onPressed: panel.press("shots")
            }
            SymbolButton { objectName: "help"; glyph: "\ue8fd"; tip: qsTranslate("Dunmar", "Как пользоваться"); onPressed: panel.press("help") }
            SymbolButton { objectName: "close"; glyph: "\ue5cd"; tip: qsTranslate("Dunmar", "Спрятать"); onPressed: panel.press("close") }
        }
    }

    PanelMascot {
        id: mascot
        objectName: "mascot"
        model: panel
        anchors.right: parent.right
        anchors.rightMargin: 39
        anchors.bottom: bar.top
        anchors.bottomMargin: 2
        width: 150; height: 120
        onClicked: panel.press("mic")
        onHold: (on) => panel.press(on ? "holdStart" : "holdEnd")
        onMoved: panel.press("dragged")
    }

    // Speech bubble
    Rectangle {
        id: bubble
        objectName: "bubble"
        readonly property bool choices: panel.choices.length > 0
        readonly property real w: Math.min(300, Math.max(80, label.implicitWidth + 28, choices ? row.implicitWidth + 28 : 0))
        opacity: panel.statusText.length > 0 ? 1 : 0
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: mascot.y + 28 - height
        width: w + (panel.dismissShown ? 16 : 0)
        height: Math.min(label.height + 20 + (choices ? 32 : 0), mascot.y + 28 - 8)
        radius: 16
        color: Qt.rgba(22 / 255, 24 / 255, 42 / 255, 0.97)
        border.color: Qt.rgba(1, 1, 1, 0.08)
        Behavior on opacity { enabled: panel.animate; NumberAnimation { duration: 250 } }
        Text {
            id: label
            objectName: "label"
            x: 14; y: 10
            width: Math.min(implicitWidth, 272)
            text: panel.statusText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 9
            elide: Text.ElideRight
            color: Qt.rgba(1, 1, 1, panel.hasReply ? 0.95 : 0.7)
            font.pixelSize: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Row {
            id: row
            objectName: "choices"
            visible: bubble.choices
            x: 14
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 10
            spacing: 6
            Repeater {
                model: panel.choices
                Rectangle {
                    required property var modelData
                    objectName: "choice:" + modelData.id
                    // Read as text, not as a button: the window's own buttons of
                    // the same name are what the window's users press.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.title
                    height: 24; radius: 11
                    width: title.implicitWidth + 16
                    color: modelData.primary ? Qt.rgba(145 / 255, 132 / 255, 217 / 255, 1) : Qt.rgba(1, 1, 1, 0.1)
                    Text {
                        id: title
                        anchors.centerIn: parent
                        text: modelData.title
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: modelData.primary ? Qt.rgba(21 / 255, 18 / 255, 42 / 255, 1) : Qt.rgba(1, 1, 1, 0.9)
                    }
                    MouseArea { anchors.fill: parent; onClicked: panel.choose(parent.modelData.id) }
                }
            }
        }
        SymbolButton {
            objectName: "dismiss"
            visible: panel.dismissShown
            x: parent.width - 24; y: 4; width: 18; height: 18
            glyph: "\ue5cd"
            tint: Qt.rgba(1, 1, 1, 0.5)
            tip: qsTranslate("Dunmar", "Убрать ответ")
            onPressed: panel.press("dismiss")
        }
    }
}

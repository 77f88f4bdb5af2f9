import QtQuick
import Dunmar.Kit
import Dunmar.Computer

// The computer sheet: connect a computer with a one-time key and send it
// tasks. The settings page "Мой компьютер" shows it; the console opens it
// with `adding` or `rekey` set. Polls while it is on screen.
Rectangle {
    id: sheet
    required property QtObject app
    property alias adding: decide.adding
    property alias rekey: decide.rekey
    readonly property alias model: decide
    objectName: "computerSheet"
    color: pal.surface
    SheetPalette { id: pal }

    ComputerSheetModel {
        id: decide
        cloud: sheet.app ? sheet.app.cloud : null
        onNotice: (symbol, text) => { if (sheet.app) sheet.app.showNotice(symbol, text) }
    }
    readonly property bool shown: visible && Window.window !== null && Window.window.visible
    onShownChanged: shown ? decide.start() : decide.stop()
    Component.onCompleted: if (shown) decide.start()
    Component.onDestruction: decide.stop()

    ComputerSheetList {
        objectName: "computerScroller"
        anchors.fill: parent
        sheet: decide
    }
}

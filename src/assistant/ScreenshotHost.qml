import QtQuick
import QtQuick.Dialogs
import Dunmar.Kit
import Dunmar.Assistant.Models

// Over the tasks tab: pictures dropped on it, the file chooser and the
// picture-to-tasks cover. Takes no clicks itself.
Item {
    id: host
    required property QtObject app
    readonly property var flow: app.screenshots
    property bool dropping: false

    DropArea {
        anchors.fill: parent
        onEntered: drag => { host.dropping = drag.hasUrls || drag.formats.some(f => f.startsWith("image/")) }
        onExited: host.dropping = false
        onDropped: drop => {
            host.dropping = false
            const format = drop.formats.find(f => f.startsWith("image/"))
            const bytes = format ? drop.getDataAsArrayBuffer(format) : new ArrayBuffer(0)
            const url = drop.hasUrls && drop.urls.length > 0 ? drop.urls[0] : ""
            if (host.flow.acceptDrop(bytes, url))
                drop.accept()
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 20
        color: Qt.rgba(Theme.deepSurface.r, Theme.deepSurface.g, Theme.deepSurface.b, 0.75)
        border.width: 2
        border.color: Theme.accent
        opacity: host.dropping ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 40
            spacing: 8
            Symbol { name: "text.viewfinder"; size: 15; color: Theme.accentText; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: qsTranslate("Dunmar", "Отпустите — найду задачи")
                textFormat: Text.PlainText
                font: Theme.font(15, Font.Medium)
                color: Theme.accentText
            }
        }
    }

    FileDialog {
        id: chooser
        title: qsTranslate("Dunmar", "Картинка")
        fileMode: FileDialog.OpenFile
        currentFolder: host.flow ? host.flow.pickFolder : ""
        nameFilters: [qsTranslate("Dunmar", "Картинки") + " (*.png *.jpg *.jpeg *.heic *.webp *.gif *.bmp *.tif *.tiff)"]
        onAccepted: {
            host.flow.importing = false
            host.flow.startFromUrl(selectedFile)
        }
        onRejected: host.flow.importing = false
    }
    Connections {
        target: host.flow
        function onChanged() {
            if (host.flow.importing && !chooser.visible)
                chooser.open()
        }
    }

    Loader {
        parent: host.Window.contentItem
        anchors.fill: parent
        z: 50
        active: host.flow && host.flow.open
        sourceComponent: LayeredCover {
            Component.onCompleted: presented = true
            source: Qt.resolvedUrl("ScreenshotSheet.qml")
            properties: ({ flow: host.flow })
            onDismissed: host.flow.close()
        }
    }
}

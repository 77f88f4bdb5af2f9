import QtQuick

// The shelf: up to five thumbnails of recent screenshots. Drag one out to
// offer the file, double-click to open it, right-click for its menu.
Rectangle {
    id: tray
    radius: 14
    color: Qt.rgba(22 / 255, 24 / 255, 42 / 255, 0.97)
    border.color: Qt.rgba(1, 1, 1, 0.08)

    Text {
        visible: shelfModel.shots.length === 0
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        text: qsTranslate("Dunmar", "Полка пуста — сделайте скриншот")
        color: Qt.rgba(1, 1, 1, 0.55)
        font.pixelSize: 12
    }

    Repeater {
        model: shelfModel.shots
        Rectangle {
            id: thumb
            required property string modelData
            required property int index
            objectName: "shot" + index
            x: 10 + 58 * index
            anchors.verticalCenter: parent.verticalCenter
            width: 52; height: 52; radius: 8
            clip: true
            color: "transparent"
            border.color: Qt.rgba(1, 1, 1, 0.15)
            Drag.active: press.drag.active
            Drag.dragType: Drag.Automatic
            Drag.supportedActions: Qt.CopyAction
            Drag.mimeData: { "text/uri-list": thumb.modelData }
            Image {
                anchors.fill: parent
                source: thumb.modelData
                fillMode: Image.PreserveAspectCrop
                sourceSize: Qt.size(104, 104)
                asynchronous: true
            }
            MouseArea {
                id: press
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                drag.target: thumb
                drag.threshold: 3
                onDoubleClicked: shelfModel.open(thumb.modelData)
                onClicked: (mouse) => { if (mouse.button === Qt.RightButton) menu.visible = true }
            }
            Text {
                objectName: "remove"
                visible: press.containsMouse
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 2
                text: "\ue5c9"
                font.family: "Material Icons"
                font.pixelSize: 17
                color: "white"
                Accessible.name: qsTranslate("Dunmar", "Убрать с полки")
                MouseArea { anchors.fill: parent; onClicked: shelfModel.remove(thumb.modelData) }
            }
            Column {
                id: menu
                visible: false
                z: 2
                Repeater {
                    model: [
                        { "title": qsTranslate("Dunmar", "В задачи"), "act": "tasks" },
                        { "title": qsTranslate("Dunmar", "Открыть"), "act": "open" },
                        { "title": qsTranslate("Dunmar", "Убрать с полки"), "act": "remove" },
                    ]
                    Rectangle {
                        required property var modelData
                        width: 120; height: 22
                        color: Qt.rgba(30 / 255, 33 / 255, 51 / 255, 1)
                        Text { x: 6; anchors.verticalCenter: parent.verticalCenter; text: parent.modelData.title; color: "white"; font.pixelSize: 12 }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                menu.visible = false
                                if (parent.modelData.act === "tasks") shelfModel.toTasks(thumb.modelData)
                                else if (parent.modelData.act === "open") shelfModel.open(thumb.modelData)
                                else shelfModel.remove(thumb.modelData)
                            }
                        }
                    }
                }
            }
        }
    }
}

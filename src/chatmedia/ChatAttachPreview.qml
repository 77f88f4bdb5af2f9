import QtQuick
import QtQuick.Pdf
import Dunmar.Kit
import Dunmar.Messenger.Media

// The program's own preview of an attachment over the whole window: a
// picture (zoomed with Ctrl and the wheel, a pinch, "+" and "−"), a PDF with
// all its pages, or a text. "Сохранить как…" brings the share sheet over it
// and asks the desktop where to save;
// Escape or "Закрыть" closes. Files from others never go to the system here.
ModalLayer {
    id: layer
    property ChatAttachModel model
    readonly property string kind: model ? model.previewKind : ""
    property real zoom: 1

    parent: Window.window ? Window.window.contentItem : null
    anchors.fill: parent
    z: 60
    up: kind !== ""
    visible: up
    Component.onCompleted: if (up) closeButton.forceActiveFocus()
    onUpChanged: {
        zoom = 1
        if (up)
            closeButton.forceActiveFocus()
    }
    onCancelled: {
        if (model.sharing)
            model.shareFinished()
        else
            model.closePreview()
    }

    Rectangle {
        id: pane
        objectName: "attachPreview"
        anchors.fill: parent
        color: Theme.sheetBackground
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTranslate("Dunmar", "Просмотр")
        Keys.onPressed: event => {
            if (layer.kind === "image" && (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal))
                layer.zoom = Math.min(layer.zoom * 1.25, 8)
            else if (layer.kind === "image" && event.key === Qt.Key_Minus)
                layer.zoom = Math.max(layer.zoom / 1.25, 1)
            else
                return
            event.accepted = true
        }

        Text {
            x: 20; y: 18
            width: parent.width - 40 - buttons.width
            text: layer.model ? layer.model.fileName : ""
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font: Theme.font(15, Font.Medium)
            color: Theme.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Row {
            id: buttons
            anchors { right: parent.right; rightMargin: 16; top: parent.top; topMargin: 10 }
            spacing: 8
            PreviewButton {
                objectName: "preview.save"
                title: qsTranslate("Dunmar", "Сохранить как…")
                symbol: "square.and.arrow.down"
                onClicked: layer.model.shareFromPreview()
            }
            PreviewButton {
                id: closeButton
                objectName: "preview.close"
                title: qsTranslate("Dunmar", "Закрыть")
                symbol: "xmark"
                onClicked: layer.model.closePreview()
            }
        }

        Item {
            id: content
            anchors { left: parent.left; right: parent.right; top: buttons.bottom; bottom: parent.bottom; margins: 16 }
            clip: true

            Flickable {
                id: pictureView
                anchors.fill: parent
                visible: layer.kind === "image"
                contentWidth: Math.max(width, width * layer.zoom)
                contentHeight: Math.max(height, height * layer.zoom)
                boundsBehavior: Flickable.StopAtBounds
                Image {
                    objectName: "previewPicture"
                    width: pictureView.contentWidth
                    height: pictureView.contentHeight
                    source: pictureView.visible ? layer.model.previewSource : ""
                    asynchronous: true
                    autoTransform: true
                    fillMode: Image.PreserveAspectFit
                    // Decoded no larger than a screen needs, whatever the file says.
                    sourceSize.width: 2560
                    sourceSize.height: 2560
                    Accessible.role: Accessible.Graphic
                    Accessible.name: status === Image.Ready ? qsTranslate("Dunmar", "Фото") : ""
                }
                WheelHandler {
                    acceptedModifiers: Qt.ControlModifier
                    onWheel: event => layer.zoom = Math.max(1, Math.min(8, layer.zoom * (event.angleDelta.y > 0 ? 1.25 : 0.8)))
                }
                PinchHandler {
                    target: null
                    onActiveScaleChanged: layer.zoom = Math.max(1, Math.min(8, layer.zoom * activeScale / (persistentScale || 1)))
                }
            }

            PdfDocument {
                id: pdf
                source: layer.kind === "pdf" ? layer.model.previewSource : ""
            }
            PdfMultiPageView {
                id: pdfView
                objectName: "previewPdf"
                anchors.fill: parent
                visible: layer.kind === "pdf"
                document: pdf
            }
            Text {
                objectName: "previewPages"
                anchors { right: parent.right; bottom: parent.bottom }
                visible: layer.kind === "pdf" && pdf.pageCount > 0
                text: qsTranslate("Dunmar", "Страниц: %1").arg(pdf.pageCount)
                textFormat: Text.PlainText
                font: Theme.font(12)
                color: Theme.mutedText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            // Sound and film in the program's own player, made only for them:
            // Space plays and pauses, the arrows move ten seconds.
            Loader {
                anchors.fill: parent
                active: layer.kind === "audio" || layer.kind === "video"
                sourceComponent: Item {
                    ChatMediaPlayer {
                        id: player
                        objectName: "previewPlayer"
                        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: controls.top; bottomMargin: 12 }
                        source: layer.model.previewSource
                        // A film or sound starts as it opens.
                        Component.onCompleted: toggle()
                    }
                    Symbol {
                        anchors.centerIn: player
                        visible: layer.kind === "audio"
                        name: "waveform"
                        size: 64
                        color: Theme.accentText
                    }
                    Text {
                        anchors.centerIn: player
                        visible: player.failed
                        text: qsTranslate("Dunmar", "Файл не воспроизводится")
                        textFormat: Text.PlainText
                        font: Theme.font(14)
                        color: Theme.warningText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Row {
                        id: controls
                        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom }
                        spacing: 12
                        PreviewButton {
                            objectName: "preview.play"
                            title: player.playing ? qsTranslate("Dunmar", "Пауза") : qsTranslate("Dunmar", "Воспроизвести")
                            symbol: player.playing ? "pause.fill" : "play.fill"
                            onClicked: player.toggle()
                            Keys.onSpacePressed: player.toggle()
                            Keys.onLeftPressed: player.skip(-10)
                            Keys.onRightPressed: player.skip(10)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Format.duration(player.position) + " / " + Format.duration(player.duration)
                            textFormat: Text.PlainText
                            font: Theme.font(13)
                            color: Theme.mutedText
                        }
                    }
                }
            }

            Flickable {
                id: textView
                anchors.fill: parent
                visible: layer.kind === "text"
                contentHeight: previewText.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                TextEdit {
                    id: previewText
                    objectName: "previewText"
                    width: textView.width
                    readOnly: true
                    selectByMouse: true
                    text: textView.visible ? layer.model.previewText : ""
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font.family: Theme.monoFamily
                    font.pixelSize: 13
                    color: Theme.primaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTranslate("Dunmar", "Текст файла")
                }
            }
        }
    }

    component PreviewButton: FlatButton {
        id: button
        property string title
        property string symbol
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: title
        Keys.onReturnPressed: clicked()
        contentItem: Rectangle {
            implicitWidth: label.implicitWidth + 24
            implicitHeight: 34
            radius: 10
            color: button.hovered || button.activeFocus ? Theme.selectedFill : Theme.controlSurface
            Row {
                id: label
                anchors.centerIn: parent
                spacing: 6
                Symbol { name: button.symbol; size: 16; color: Theme.accentText; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: button.title
                    textFormat: Text.PlainText
                    font: Theme.font(14)
                    color: Theme.primaryText
                }
            }
        }
    }

    // The share sheet of the file, over the preview or on its own.
    ModalLayer {
        id: shareLayer
        parent: layer.parent
        anchors.fill: parent
        z: 61
        up: layer.model !== null && layer.model.sharing
        visible: up
        onCancelled: layer.model.shareFinished()
        // From the preview's "Сохранить как…" the desktop is asked for the place at once.
        function show() {
            sheet.model.saveName = layer.model.saveName
            sheet.saveOnly = layer.kind !== ""
            sheet.forceActiveFocus()
            if (sheet.saveOnly)
                Qt.callLater(sheet.model.chooseSave)
        }
        Component.onCompleted: if (up) show()
        onUpChanged: if (up) show()
        Rectangle { anchors.fill: parent; color: "#000000"; opacity: 0.45 }
        ShareSheet {
            id: sheet
            objectName: "attachShareSheet"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 360)
            items: layer.model ? layer.model.shareItems : []
            Binding { target: sheet.model; property: "opensWith"; value: layer.model ? layer.model.opensWith : false }
            onFinished: (action, completed) => layer.model.shareFinished()
        }
    }
}

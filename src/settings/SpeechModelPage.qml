import QtQuick
import Dunmar.Kit
import Dunmar.Settings.Models

// The recognition page's model part: the speech model and the speaker model,
// each with its state, download and action, and the question before the
// speech model's download over a metered network.
Item {
    id: page
    required property QtObject app
    objectName: "speechModelPage"
    implicitHeight: content.implicitHeight

    SpeechModelPanel {
        id: speech
        models: page.app.speechModels
        model: SpeechModelPanel.Whisper
    }
    // The speech model's size, for its row and question.
    Component.onCompleted: speech.learnSize()
    SpeechModelPanel {
        id: voices
        models: page.app.speechModels
        model: SpeechModelPanel.Voices
    }

    Column {
        id: content
        width: parent.width
        spacing: 8
        SectionLabel {
            leftPadding: 4; rightPadding: 4
            label: qsTranslate("Dunmar", "Модели · скачиваются сами, бесплатно")
            color: Theme.secondaryText
        }
        Rectangle {
            objectName: "speechModelCard"
            width: parent.width
            height: card.implicitHeight + 4
            radius: 16
            color: Theme.controlSurface
            Column {
                id: card
                x: 12; y: 2
                width: parent.width - 24
                SpeechModelRow { width: card.width; panel: speech }
                Rectangle { width: card.width; height: 1; color: Theme.line }
                SpeechModelRow { width: card.width; panel: voices }
            }
        }
    }

    // The speech model's question (the speaker model never asks).
    VaultAlert {
        title: speech.questionTitle
        message: speech.questionMessage
        confirmText: qsTranslate("Dunmar", "Скачать")
        cancelText: qsTranslate("Dunmar", "Подождать Wi‑Fi")
        up: speech.asking
        onConfirm: speech.downloadOverMobile()
        onCancel: speech.waitForWiFi()
    }
}

import QtQuick
import Dunmar.Llm

// The on-device model page: the model's panel above the training card.
Column {
    required property QtObject app
    objectName: "litePage"
    spacing: 18
    LitePanel {
        width: parent.width
        lite: app.lite
        unmetered: app.wifi.unmetered
    }
    TrainingConsent {
        width: parent.width
        training: app.training
    }
}

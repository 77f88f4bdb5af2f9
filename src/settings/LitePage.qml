import QtQuick
import Dunmar.Model
import Dunmar.Llm

// The on-device model page: the model's panel above the training card.
Column {
    objectName: "litePage"
    spacing: 18
    LitePanel {
        width: parent.width
        lite: AppModel.lite
        unmetered: AppModel.wifi.unmetered
    }
    TrainingConsent {
        width: parent.width
        training: AppModel.training
    }
}

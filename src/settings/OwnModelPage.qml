import QtQuick
import Dunmar.Model
import Dunmar.Llm

// The own model page: the sheet of the language-model area over the app's own model.
OwnModelSheet {
    objectName: "ownModelPage"
    own: AppModel.own
}

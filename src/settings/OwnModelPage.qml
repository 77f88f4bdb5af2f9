import QtQuick
import Dunmar.Llm

// The own model page: the sheet of the language-model area over the app's own model.
OwnModelSheet {
    required property QtObject app
    objectName: "ownModelPage"
    own: app.own
}

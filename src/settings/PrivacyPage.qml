import QtQuick
import Dunmar.Llm

// The privacy page: the choice whether text may be analysed in the cloud.
Item {
    objectName: "privacyPage"
    implicitHeight: card.contentHeight
    CloudConsentCard {
        id: card
        width: parent.width
        height: contentHeight
        interactive: false
        onDone: choice => CloudConsent.choice = choice
    }
}

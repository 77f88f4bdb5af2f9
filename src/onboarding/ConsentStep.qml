import QtQuick
import Dunmar.Llm

// The cloud-consent step: the card's answer is the user's choice and ends the step.
CloudConsentCard {
    objectName: "consentStep"
    signal stepDone()
    implicitHeight: contentHeight
    // The step's own title asks the question.
    headed: false
    onDone: choice => { CloudConsent.choice = choice; stepDone() }
}

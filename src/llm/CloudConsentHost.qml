import QtQuick
import Dunmar.Kit
import Dunmar.Llm

// Shows the consent card as a modal sheet and the device-only alert, both on
// request of the consent holder. Place it over the whole window. While either
// is up only it takes input (its ModalLayer); the alert's "Понятно" has the
// focus, and Escape and Return both dismiss it.
ModalLayer {
    id: host
    objectName: "cloudConsentHost"
    anchors.fill: parent
    z: 1000
    readonly property bool alertUp: CloudConsent.deviceOnlyAlertShown && !CloudConsent.cardShown
    up: CloudConsent.cardShown || CloudConsent.deviceOnlyAlertShown
    visible: up
    onCancelled: if (alertUp) CloudConsent.dismissDeviceOnlyAlert()
    onAccepted: if (alertUp) CloudConsent.dismissDeviceOnlyAlert()

    Component.onCompleted: CloudConsent.attachHost(host)
    Component.onDestruction: CloudConsent.detachHost(host)

    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.5
    }

    Loader {
        objectName: "consentSheet"
        active: CloudConsent.cardShown
        width: Math.min(480, host.width)
        height: Math.min(680, host.height)
        anchors.centerIn: parent
        sourceComponent: Rectangle {
            radius: 14
            clip: true
            color: Theme.sheetBackground
            CloudConsentCard {
                anchors.fill: parent
                anchors.topMargin: 6
                onDone: function(choice) { CloudConsent.answer(choice) }
                Component.onCompleted: forceActiveFocus() // Return answers "allowed"
            }
        }
    }

    Loader {
        objectName: "deviceOnlyAlert"
        active: host.alertUp
        anchors.centerIn: parent
        focus: true
        sourceComponent: Rectangle {
            Accessible.role: Accessible.Dialog
            Accessible.name: qsTranslate("Dunmar", "Облачный ИИ выключен")
            width: 340
            height: alertColumn.implicitHeight + 32
            radius: 14
            color: Theme.controlSurface
            border.color: Theme.border
            Column {
                id: alertColumn
                x: 16; y: 16
                width: parent.width - 32
                spacing: 10
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    text: qsTranslate("Dunmar", "Облачный ИИ выключен")
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: Theme.knob
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    text: qsTranslate("Dunmar", "Вы выбрали «Только на устройстве». Скачайте Дунмар Лайт (Настройки → Дунмар Лайт) или подключите свою модель. Разрешить облако можно в Настройки → Конфиденциальность.")
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.secondaryText
                }
                FlatButton {
                    id: understood
                    width: parent.width
                    focus: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTranslate("Dunmar", "Понятно")
                    onClicked: CloudConsent.dismissDeviceOnlyAlert()
                    Keys.onSpacePressed: CloudConsent.dismissDeviceOnlyAlert()
                    contentItem: Rectangle {
                        implicitHeight: 40; radius: 10
                        color: Theme.line
                        border.width: understood.activeFocus ? 2 : 0
                        border.color: Theme.primaryText
                        Text {
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: qsTranslate("Dunmar", "Понятно")
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            color: Theme.brandEnd
                        }
                    }
                }
            }
        }
    }
}

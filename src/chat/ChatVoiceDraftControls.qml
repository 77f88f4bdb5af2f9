import QtQuick
import Dunmar.Kit
import Dunmar.Messenger

// The trailing control while a voice draft waits: send it, or, floating 66
// above, record on ("Дописать").
Item {
    id: controls
    signal sendClicked()
    signal continueClicked()
    implicitWidth: send.implicitWidth; implicitHeight: send.implicitHeight

    ChatSendButton {
        id: send
        objectName: "draftSendButton"
        anchors.centerIn: parent
        iconSize: 16
        Accessible.name: qsTranslate("Dunmar", "Отправить голосовое")
        onClicked: controls.sendClicked()
    }
    ChatRecordSideButton {
        objectName: "draftContinueButton"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -66
        iconName: "mic.fill"
        tint: ChatRecordLook.recordRed
        label: qsTranslate("Dunmar", "Дописать")
        onClicked: controls.continueClicked()
    }
}

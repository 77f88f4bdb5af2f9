import QtQuick
import Dunmar.Kit

// Over the composer while texts wait for a reader's key: the lock, "Ждёт
// ключа шифрования" with the last of them, and "Вернуть в поле", which puts
// them back into the composer unsent.
Item {
    id: bar
    property int count: 0
    property string text
    signal takeBack()

    implicitHeight: 34 + 8
    Accessible.role: Accessible.StaticText
    Accessible.name: title.text + ": " + bar.text

    Row {
        x: 16; y: 8
        width: bar.width - 32
        height: 34
        spacing: 10
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            name: "lock.fill"
            size: 14
            color: Theme.mutedText
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 22 - back.width - 20
            spacing: 2
            Text {
                id: title
                width: parent.width
                text: bar.count > 1 ? qsTranslate("Dunmar", "Ждут ключа шифрования: %1").arg(bar.count)
                                    : qsTranslate("Dunmar", "Ждёт ключа шифрования")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.font(12.5, Font.DemiBold)
                color: Theme.secondaryText
            }
            Text {
                width: parent.width
                text: bar.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.font(13)
                color: Theme.mutedText
            }
        }
        TextButton {
            id: back
            objectName: "waitingTakeBack"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTranslate("Dunmar", "Вернуть в поле")
            onClicked: bar.takeBack()
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.People.Models

// One line telling whether the acquaintance is an app user: the filled dot
// with "в Дунмаре" and the nick, or the hollow dot with "не в Дунмаре".
Row {
    id: badge
    property alias store: look.store
    property alias personId: look.personId
    property alias compact: look.compact
    // The nick of the account's cached profile card, once there is a profile cache.
    property alias cachedNick: look.cachedNick
    readonly property string accessibleText: look.accessibleName
    spacing: 5
    Accessible.role: Accessible.StaticText
    Accessible.name: look.accessibleName

    DunmarStatusModel { id: look }

    Rectangle {
        width: 6
        height: 6
        radius: 3
        anchors.verticalCenter: parent.verticalCenter
        color: look.linked ? Theme.accent : "transparent"
        border.width: look.linked ? 0 : 1
        border.color: Theme.mutedText
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: look.text
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.weight: Font.Medium
        font.pixelSize: look.fontSize
        color: look.linked ? Theme.accentText : Theme.mutedText
    }
    Text {
        visible: look.nickText !== ""
        anchors.verticalCenter: parent.verticalCenter
        text: look.nickText
        textFormat: Text.PlainText
        maximumLineCount: 1
        font.family: Theme.fontFamily
        font.weight: Font.Medium
        font.pixelSize: look.fontSize
        color: Theme.mutedText
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.People.Models

// The round picture of a dossier with its marks: the warm dot when it is time
// to get in touch, the chat badge when the person is an app user.
Item {
    id: avatar
    property alias store: look.store
    property alias personId: look.personId
    property real size: 36
    width: size
    height: size
    implicitWidth: size
    implicitHeight: size

    DossierAvatarModel {
        id: look
        size: avatar.size
    }

    // The monogram; a linked dossier shows it too until profile pictures exist.
    Rectangle {
        id: face
        anchors.fill: parent
        radius: width / 2
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.controlSurface }
            GradientStop { position: 1; color: Theme.deepSurface }
        }
        Text {
            anchors.centerIn: parent
            text: look.initials
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.weight: Font.Medium
            font.pixelSize: Math.max(1, look.monogramFontSize)
            color: Theme.primaryText
        }
    }

    // Top right: the follow-up is due.
    Rectangle {
        visible: look.dueDot
        width: look.dotSize
        height: look.dotSize
        radius: width / 2
        anchors.top: parent.top
        anchors.right: parent.right
        color: Theme.warningText
        border.width: 2
        border.color: Theme.sheetBackground
    }

    // Bottom right: an app user.
    Rectangle {
        visible: look.appBadge
        width: look.badgeSize
        height: look.badgeSize
        radius: width / 2
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.rightMargin: -look.badgeShift
        anchors.bottomMargin: -look.badgeShift
        color: Theme.accent
        border.width: 2
        border.color: Theme.sheetBackground
        Symbol {
            anchors.centerIn: parent
            name: "bubble.left.fill"
            size: Math.max(1, look.badgeSymbolSize)
            bold: true
            color: Theme.onAccent
        }
    }
}

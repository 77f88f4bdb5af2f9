import QtQuick
import Dunmar.Kit

// Today's missed calls: the badge, the two lines and the call back.
Rectangle {
    id: card
    objectName: "callsTodayCard"
    required property QtObject view
    property CallsPalette colors: CallsPalette {}
    readonly property var today: view.todayCard
    implicitHeight: Math.max(40, lines.implicitHeight) + 28
    radius: 18
    color: colors.card

    Rectangle {
        id: badge
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 40; height: 40; radius: 20
        color: card.colors.faded(card.colors.of(card.today.badgeFill), card.today.badgeFillOpacity)
        Symbol {
            anchors.centerIn: parent
            name: card.today.badgeSymbol
            size: 15
            color: card.colors.of(card.today.badgeColor)
        }
    }
    Column {
        id: lines
        anchors.left: badge.right
        anchors.leftMargin: 12
        anchors.right: callBack.visible ? callBack.left : parent.right
        anchors.rightMargin: callBack.visible ? 12 : 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "callsTodayLine1"
            width: parent.width
            text: card.today.line1
            textFormat: Text.PlainText
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: Math.floor(15 * 0.85)
            font: Theme.font(15, Font.Medium)
            color: card.colors.ink
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "callsTodayLine2"
            width: parent.width
            text: card.today.line2
            textFormat: Text.PlainText
            wrapMode: card.today.line2OneLine ? Text.NoWrap : Text.Wrap
            elide: card.today.line2OneLine ? Text.ElideRight : Text.ElideNone
            font: Theme.font(12.5)
            color: card.colors.muted
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    CallsButton {
        id: callBack
        objectName: "callsCallBack"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        visible: card.today.callBackVisible
        enabled: card.today.callBackEnabled
        opacity: card.today.callBackOpacity
        scale_: 0.94
        ringRadius: 20
        Accessible.name: qsTranslate("Dunmar", "Перезвонить")
        onClicked: card.view.callBackLastMissed()
        contentItem: Rectangle {
            implicitWidth: 40; implicitHeight: 40; radius: 20
            color: card.colors.callFill
            Symbol { anchors.centerIn: parent; name: "phone.fill"; size: 15; color: card.colors.onCall }
        }
    }
}

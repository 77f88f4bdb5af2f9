import QtQuick
import Dunmar.Kit
import Dunmar.Mascot

// The pill at the top of the main screen while a demo plays: the scenario's
// title and its detail line. It takes no touches.
Item {
    id: banner
    property QtObject app
    // The shared life unless a host gives another.
    property alias life: decide.life
    readonly property alias model: decide
    objectName: "demoBanner"
    implicitWidth: pill.width
    implicitHeight: decide.shown ? pill.height + 10 : 0
    width: implicitWidth
    height: implicitHeight

    DemoBannerModel { id: decide }

    Rectangle {
        id: pill
        objectName: "demoBannerPill"
        visible: decide.shown
        y: 10
        width: texts.width + 32
        height: texts.height + 14
        radius: height / 2
        color: decide.fill
        border.width: 1
        border.color: Qt.rgba(decide.border.r, decide.border.g, decide.border.b, 0.6)
        Column {
            id: texts
            x: 16; y: 7
            spacing: 2
            Text {
                objectName: "demoBannerTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: decide.title
                textFormat: Text.PlainText
                font: Theme.font(13, Font.DemiBold)
                color: decide.titleColor
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                onTextChanged: titleFade.restart()
                NumberAnimation on opacity { id: titleFade; from: 0; to: 1; duration: 250; easing.type: Easing.OutQuad }
            }
            Text {
                objectName: "demoBannerDetail"
                visible: decide.detail !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                text: decide.detail
                textFormat: Text.PlainText
                font: Theme.font(11.5)
                color: decide.detailColor
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.People

// The most recently active one-to-one chats, each with a voice and a video
// call (alone only, while there are any).
Rectangle {
    id: card
    objectName: "callsQuickCallCard"
    required property QtObject view
    property CallsPalette colors: CallsPalette {}
    signal contact(string account, string name)
    implicitHeight: column.implicitHeight + 28
    radius: 18
    color: colors.card

    component Circle: CallsButton {
        id: circle
        property string symbol
        ringRadius: 16
        enabled: card.view.callsEnabled
        opacity: card.view.callsEnabled ? 1 : 0.5
        contentItem: Rectangle {
            implicitWidth: 32; implicitHeight: 32; radius: 16
            color: card.colors.chipFill
            Symbol { anchors.centerIn: parent; name: circle.symbol; size: 13; color: card.colors.accent }
        }
    }

    Column {
        id: column
        x: 14; y: 14
        width: parent.width - 28
        spacing: 10
        SectionLabel { label: card.view.peopleTitle; color: card.colors.faint }
        Column {
            width: parent.width
            Repeater {
                model: card.view.people
                Item {
                    id: quick
                    required property var row
                    required property string key
                    required property int index
                    objectName: "callsQuickRow"
                    width: column.width
                    height: 52
                    CallsButton {
                        objectName: "callsQuickContact"
                        anchors.left: parent.left
                        anchors.right: voice.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.name: quick.row.title
                        onClicked: if (quick.row.hasAccount) card.contact(quick.row.account, quick.row.title)
                        contentItem: Row {
                            spacing: 10
                            Loader {
                                active: quick.row.hasAccount
                                visible: active
                                anchors.verticalCenter: parent.verticalCenter
                                sourceComponent: UserAvatar {
                                    account: quick.row.account
                                    name: quick.row.title
                                    size: 36
                                    showsPresence: true
                                }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, parent.width - (quick.row.hasAccount ? 46 : 0) - 24)
                                text: quick.row.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: Theme.font(14)
                                color: card.colors.ink
                            }
                            StatusBadge {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: quick.row.hasAccount
                                account: quick.row.account
                                size: 20
                            }
                        }
                    }
                    Circle {
                        id: voice
                        objectName: "callsQuickVoice"
                        anchors.right: video.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "phone.fill"
                        Accessible.name: qsTranslate("Dunmar", "Позвонить")
                        onClicked: card.view.startDirectCall(quick.key, false)
                    }
                    Circle {
                        id: video
                        objectName: "callsQuickVideo"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "video.fill"
                        Accessible.name: qsTranslate("Dunmar", "Видеозвонок")
                        onClicked: card.view.startDirectCall(quick.key, true)
                    }
                    Rectangle {
                        visible: quick.index + 1 < card.view.people.count
                        x: 46
                        anchors.bottom: parent.bottom
                        width: parent.width - 46
                        height: 1
                        color: card.colors.faded(card.colors.hairline, 0.06)
                    }
                }
            }
        }
    }
}

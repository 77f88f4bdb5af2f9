import QtQuick
import Dunmar.Kit
import Dunmar.Mascot

// The settings page of the mascots' scenarios: play them all, the lines and
// jokes or one at a time, stop, hide the banner for recordings, and ask the
// back end for new lines.
Column {
    id: page
    property QtObject app // handed to every settings page
    // The shared life unless a host gives another.
    property alias life: decide.life
    readonly property alias model: decide
    objectName: "showcasePage"
    spacing: 18

    MascotShowcaseModel { id: decide; navigation: page.app ? page.app.nav : null }
    onVisibleChanged: if (visible) decide.appeared()

    // A capsule button of the play row.
    component Capsule: PressButton {
        id: capsule
        property string symbol
        property color fill
        property color ink
        property color ring
        scale_: 0.94
        focusPolicy: Qt.StrongFocus
        Accessible.name: text
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        leftPadding: 16; rightPadding: 16
        implicitHeight: 40
        contentItem: Row {
            spacing: 6
            Symbol { name: capsule.symbol; size: 14; color: capsule.ink; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: capsule.text
                textFormat: Text.PlainText
                font: Theme.font(14, Font.DemiBold)
                color: capsule.ink
            }
        }
        background: Rectangle {
            radius: height / 2
            color: capsule.fill
            border.width: capsule.visualFocus ? 1 : 0
            border.color: capsule.ring
        }
    }

    Text {
        width: page.width
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        text: qsTranslate("Dunmar", "Сценарии играются в окне Дунмара: помощники переходят по разделам сами. Пока идёт показ, Дунмар лучше не трогать.")
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        font: Theme.font(13)
        color: decide.secondaryText
    }

    Row {
        objectName: "showcaseStrictNote"
        visible: decide.strictNote !== ""
        width: page.width
        spacing: 6
        Symbol { id: infoMark; name: "info.circle"; size: 13; color: decide.warning }
        Text {
            width: page.width - infoMark.width - 6
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: decide.strictNote
            font: Theme.font(13)
            color: decide.warning
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Row {
        objectName: "showcasePlayRow"
        spacing: 10
        enabled: decide.playEnabled
        opacity: enabled ? 1 : 0.5
        Capsule {
            objectName: "showcasePlayAll"
            text: qsTranslate("Dunmar", "Всё подряд")
            symbol: "play.fill"
            fill: decide.primaryFill
            ink: decide.primaryLabel
            ring: decide.primaryText
            onClicked: decide.playAll()
        }
        Capsule {
            objectName: "showcasePlayJokes"
            text: qsTranslate("Dunmar", "Все реплики и шутки")
            symbol: "text.bubble.fill"
            fill: decide.secondaryFill
            ink: decide.primaryText
            ring: decide.primaryText
            onClicked: decide.playJokes()
        }
        Capsule {
            objectName: "showcaseStop"
            visible: decide.stopShown
            text: qsTranslate("Dunmar", "Стоп")
            symbol: "stop.fill"
            fill: decide.secondaryFill
            ink: decide.primaryText
            ring: decide.primaryText
            onClicked: decide.stop()
        }
    }

    Rectangle {
        width: page.width
        height: bannerSwitch.implicitHeight + 28
        radius: 16
        color: decide.cardFill
        DunmarSwitch {
            id: bannerSwitch
            objectName: "showcaseBannerSwitch"
            x: 14; y: 14
            width: parent.width - 28
            accessibleName: qsTranslate("Dunmar", "Без таблички сверху")
            checked: decide.bannerHidden
            onToggled: {
                decide.bannerHidden = checked
                checked = Qt.binding(() => decide.bannerHidden)
            }
            Column {
                width: parent.width
                spacing: 2
                Text {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: qsTranslate("Dunmar", "Без таблички сверху")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: Theme.font(14)
                    color: decide.primaryText
                }
                Text {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: qsTranslate("Dunmar", "Для записи роликов: название сценария не показывается")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: Theme.font(12)
                    color: decide.secondaryText
                }
            }
        }
    }

    Column {
        width: page.width
        spacing: 8
        SectionLabel { x: 4; label: qsTranslate("Dunmar", "Сценарии по одному"); color: decide.mutedText }
        Rectangle {
            width: parent.width
            height: scenarioRows.implicitHeight
            radius: 16
            color: decide.cardFill
            Column {
                id: scenarioRows
                objectName: "showcaseRows"
                x: 12
                width: parent.width - 24
                Repeater {
                    model: decide.rows
                    delegate: FlatButton {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "showcaseRow-" + modelData.key
                        width: scenarioRows.width
                        enabled: decide.rowsEnabled
                        opacity: enabled ? 1 : 0.5
                        focusPolicy: Qt.StrongFocus
                        text: modelData.title
                        Accessible.name: modelData.title
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        onClicked: decide.play(modelData.key)
                        topPadding: 11; bottomPadding: 11
                        contentItem: Item {
                            implicitHeight: Math.max(playMark.implicitHeight, rowTitle.implicitHeight)
                            Symbol {
                                id: playMark
                                anchors.verticalCenter: parent.verticalCenter
                                name: "play.circle.fill"; size: 18; color: decide.accent
                            }
                            Text {
                                id: rowTitle
                                anchors { left: playMark.right; leftMargin: 12; right: parent.right; verticalCenter: parent.verticalCenter }
                                text: row.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Theme.font(14)
                                color: decide.primaryText
                            }
                        }
                        background: Item {
                            Rectangle {
                                anchors.fill: parent
                                anchors.leftMargin: -6; anchors.rightMargin: -6
                                radius: 8
                                color: "transparent"
                                border.width: row.visualFocus ? 1 : 0
                                border.color: decide.accent
                            }
                            Rectangle {
                                objectName: "showcaseRowSeparator"
                                visible: row.modelData.separator
                                x: 30
                                width: parent.width - 30
                                height: 1
                                anchors.bottom: parent.bottom
                                color: Qt.rgba(decide.separator.r, decide.separator.g, decide.separator.b, 0.06)
                            }
                        }
                    }
                }
            }
        }
    }

    Column {
        width: page.width
        spacing: 8
        SectionLabel { x: 4; label: qsTranslate("Dunmar", "Новые реплики от модели"); color: decide.mutedText }
        Rectangle {
            width: parent.width
            height: linesCard.implicitHeight + 28
            radius: 16
            color: decide.cardFill
            Column {
                id: linesCard
                x: 14; y: 14
                width: parent.width - 28
                spacing: 10
                Text {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: qsTranslate("Dunmar", "Шутки, разговоры, розыгрыши, реплики Боба и ночные пишет облако Дунмара — в общий запас на всех. Новичок увидит всё, что сочинили до него; что человек уже видел, ему не повторяется. Своя модель учится и на этих репликах.")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: Theme.font(13)
                    color: decide.secondaryText
                }
                Item {
                    width: parent.width
                    height: composeButton.height
                    Text {
                        objectName: "showcaseStock"
                        anchors.verticalCenter: parent.verticalCenter
                        text: decide.stockText
                        textFormat: Text.PlainText
                        font: Theme.font(13.5, Font.Medium)
                        color: decide.primaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    FlatButton {
                        id: composeButton
                        objectName: "showcaseCompose"
                        anchors.right: parent.right
                        enabled: decide.composeEnabled
                        focusPolicy: Qt.StrongFocus
                        text: decide.composeText
                        Accessible.name: text
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        onClicked: decide.compose()
                        leftPadding: 12; rightPadding: 12
                        implicitHeight: 32
                        contentItem: Row {
                            spacing: 6
                            Symbol { name: "sparkles"; size: 13.5; color: decide.accent; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: composeButton.text
                                textFormat: Text.PlainText
                                font: Theme.font(13.5, Font.Medium)
                                color: decide.accent
                            }
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: decide.composeFill
                            border.width: composeButton.visualFocus ? 1 : 0
                            border.color: decide.accent
                        }
                    }
                }
            }
        }
    }
}

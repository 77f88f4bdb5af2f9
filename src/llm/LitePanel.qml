import QtQuick
import Dunmar.Kit
import Dunmar.Llm

// The on-device model panel: the variants, whether each fits, and the state
// area (download, failure, ready or the offer). LitePanelState decides.
Column {
    id: panel
    objectName: "litePanel"
    property LocalModel lite
    property bool compact: false
    property bool unmetered: true
    readonly property alias decide: decide
    spacing: 12

    LitePanelState { id: decide; lite: panel.lite; compact: panel.compact; unmetered: panel.unmetered }
    LitePalette { id: colours }

    component BigButton: LiteButton {
        id: big
        width: panel.width
        pressScale: 0.94
        contentItem: Rectangle {
            implicitHeight: 48
            radius: 14
            color: colours.accentFill
            Row {
                anchors.centerIn: parent
                spacing: 4
                Symbol { name: "arrow.down.circle.fill"; size: 15; color: colours.onAccent; anchors.verticalCenter: parent.verticalCenter }
                LiteText { text: big.text; size: 15; font.weight: Font.DemiBold; color: colours.onAccent; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }

    LiteText {
        objectName: "liteDescription"
        visible: !panel.compact
        width: panel.width
        wrapMode: Text.Wrap
        text: decide.description
        color: colours.textSecondary
    }

    Column {
        objectName: "liteVariants"
        width: panel.width
        spacing: 8
        // By count, so that a change of the rows keeps the delegates (and the focus).
        Repeater {
            model: decide.rows.length
            delegate: LiteButton {
                id: row
                required property int index
                readonly property var modelData: decide.rows[index]
                objectName: "liteVariant-" + modelData.raw
                width: panel.width
                text: modelData.title
                Accessible.description: modelData.secondLine
                Accessible.checkable: true
                Accessible.checked: modelData.selected
                opacity: modelData.opacity
                onClicked: decide.chooseVariant(modelData.raw)
                contentItem: Rectangle {
                    implicitHeight: rowContent.implicitHeight + 24
                    radius: 14
                    color: colours.card
                    border.width: 1
                    border.color: row.modelData.selected ? colours.accentDeep : "transparent"
                    Row {
                        id: rowContent
                        x: 12; y: 12
                        width: parent.width - 24
                        spacing: 12
                        Symbol {
                            y: 1
                            name: row.modelData.selected ? "largecircle.fill.circle" : "circle"
                            size: 18
                            color: row.modelData.selected ? colours.accentFill : colours.textMuted
                        }
                        Column {
                            width: parent.width - 30
                            spacing: 3
                            Row {
                                spacing: 6
                                LiteText {
                                    text: row.modelData.title
                                    size: 15
                                    font.weight: Font.Medium
                                    color: row.modelData.fits ? colours.text : colours.textMuted
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                Rectangle {
                                    width: sizeText.implicitWidth + 12
                                    height: sizeText.implicitHeight + 4
                                    radius: height / 2
                                    color: colours.hairline
                                    anchors.verticalCenter: parent.verticalCenter
                                    LiteText {
                                        id: sizeText
                                        anchors.centerIn: parent
                                        text: row.modelData.size
                                        font.family: Theme.monoFamily
                                        size: 11
                                        color: colours.textSecondary
                                    }
                                }
                                Symbol {
                                    visible: row.modelData.downloaded
                                    name: "checkmark.circle.fill"
                                    size: 13
                                    color: colours.success
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                            LiteText {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: row.modelData.secondLine
                                size: 12
                                color: row.modelData.fits ? colours.textSecondary : colours.warning
                            }
                        }
                    }
                }
            }
        }
    }

    // The download block.
    Rectangle {
        objectName: "liteDownload"
        visible: decide.area === LitePanelState.Download
        width: panel.width
        height: visible ? download.implicitHeight + 28 : 0
        radius: 14
        color: colours.card
        Column {
            id: download
            x: 14; y: 14
            width: parent.width - 28
            spacing: 8
            Item {
                width: parent.width
                height: Math.max(headline.implicitHeight, percentText.implicitHeight)
                LiteText {
                    id: headline
                    objectName: "liteHeadline"
                    width: parent.width - percentText.width - 8
                    elide: Text.ElideRight
                    text: decide.headline
                    size: 14
                    font.weight: Font.Medium
                    color: colours.text
                }
                LiteText {
                    id: percentText
                    objectName: "litePercent"
                    anchors.right: parent.right
                    text: decide.percentText
                    font.family: Theme.monoFamily
                    size: 13
                    color: colours.accentLight
                }
            }
            LiteBar { width: parent.width; value: decide.fraction }
            LiteText {
                objectName: "liteDetail"
                width: parent.width
                wrapMode: Text.Wrap
                text: decide.detail
                size: 11.5
                color: colours.textSecondary
            }
            Item { width: 1; height: 2 }
            LiteButton {
                objectName: "liteStop"
                text: qsTranslate("Dunmar", "Остановить")
                ringRadius: 8
                leftPadding: 6; rightPadding: 6; topPadding: 4; bottomPadding: 4
                contentItem: LiteText { text: parent.text; size: 13.5; font.weight: Font.Medium; color: colours.danger }
                onClicked: decide.stopDownload()
            }
        }
    }

    // The failure block.
    Column {
        objectName: "liteFailure"
        visible: decide.area === LitePanelState.Failure
        width: panel.width
        spacing: 10
        Row {
            spacing: 4
            width: parent.width
            Symbol { name: "exclamationmark.triangle"; size: 10.5; color: colours.warning; anchors.verticalCenter: parent.verticalCenter }
            LiteText {
                objectName: "liteFailureText"
                width: parent.width - 20
                wrapMode: Text.Wrap
                text: decide.failureText
                color: colours.warning
            }
        }
        BigButton {
            objectName: "liteRetry"
            text: qsTranslate("Dunmar", "Попробовать снова")
            onClicked: decide.startDownload()
        }
    }

    // The ready block.
    Column {
        objectName: "liteReady"
        visible: decide.area === LitePanelState.Ready
        width: panel.width
        spacing: 10
        Row {
            spacing: 4
            Symbol { name: "checkmark.circle.fill"; size: 10.5; color: colours.success; anchors.verticalCenter: parent.verticalCenter }
            LiteText { objectName: "liteReadyLabel"; text: decide.readyLabel; size: 14; color: colours.success }
        }
        LiteButton {
            objectName: "liteRemove"
            visible: decide.deleteCaption !== ""
            text: decide.deleteCaption
            ringRadius: 8
            leftPadding: 6; rightPadding: 6; topPadding: 4; bottomPadding: 4
            contentItem: LiteText { text: parent.text; size: 13.5; color: colours.danger }
            onClicked: decide.removeVariant()
        }
    }

    // The download offer.
    Column {
        objectName: "liteOffer"
        visible: decide.area === LitePanelState.Offer
        width: panel.width
        spacing: 10
        BigButton {
            objectName: "liteStart"
            text: decide.offerCaption
            onClicked: decide.startDownload()
        }
        Row {
            spacing: 4
            width: parent.width
            Symbol { name: "wifi"; size: 10.5; color: colours.textSecondary; anchors.verticalCenter: parent.verticalCenter }
            LiteText {
                width: parent.width - 20
                wrapMode: Text.Wrap
                text: decide.offerNote
                size: 12
                color: colours.textSecondary
            }
        }
    }
}

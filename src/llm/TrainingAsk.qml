import QtQuick
import Dunmar.Kit
import Dunmar.Mascot
import Dunmar.Llm

// The one-time question whether to help train the model. In the tour it
// shows without its buttons; as a cover its answer closes it (joining after
// the thanks has shown for 0.9 s). TrainingAskState decides.
Flickable {
    id: ask
    required property QtObject app
    objectName: "trainingAsk"
    property bool inTour: false
    property Training training: app.training
    signal dismiss()
    contentWidth: width
    contentHeight: column.implicitHeight + (inTour ? 0 : 24)
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    LitePalette { id: colours }
    TrainingAskState {
        id: decide
        training: ask.training
        inTour: ask.inTour
        mascotShown: MascotSettings.shown
        onAnswerGiven: if (!ask.inTour) ask.dismiss()
    }
    Component.onCompleted: if (!inTour) join.forceActiveFocus()

    Column {
        id: column
        width: Math.min(ask.width - (ask.inTour ? 0 : 44), 600)
        x: (ask.width - width) / 2
        spacing: 16
        topPadding: ask.inTour ? 10 : 24

        Item {
            width: parent.width
            height: decide.mascotShown ? 140 : 100
            Mascot {
                visible: decide.mascotShown
                anchors.centerIn: parent
                width: 190; height: 190
                size: 190
                mood: decide.mood
                interactive: false
            }
            Rectangle {
                visible: !decide.mascotShown
                anchors.centerIn: parent
                width: 84; height: 84
                radius: 20
                color: colours.card
                border.width: 1
                border.color: colours.border
                Symbol { anchors.centerIn: parent; name: "chart.line.uptrend.xyaxis"; size: 34; color: colours.accent }
            }
        }
        LiteText {
            objectName: "trainingAskTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: decide.title
            size: 28
            font.weight: Font.Medium
            font.letterSpacing: -0.8
            color: colours.text
        }
        LiteText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            size: 15
            lineHeightMode: Text.FixedHeight
            lineHeight: 22
            color: colours.textBody
            text: decide.mascotShown
                  ? qsTranslate("Dunmar", "Я учусь на том, как вы работаете: какие задачи слышу в заметках, как раскладываю совещания. Разрешите мне учиться — и с каждым днём я буду понимать вас лучше.")
                  : qsTranslate("Dunmar", "Обезличенные примеры разбора — задачи из заметок, итоги совещаний — повышают точность Дунмар Лайт. Участие добровольное.")
        }
        Rectangle {
            width: parent.width
            height: facts.implicitHeight + 28
            radius: 16
            color: colours.card
            Column {
                id: facts
                x: 14; y: 14
                width: parent.width - 28
                spacing: 8
                Repeater {
                    model: [
                        { symbol: "eye.slash", text: qsTranslate("Dunmar", "Без имён, компаний, телефонов, почты и ссылок — убираю их ещё на компьютере") },
                        { symbol: "number", text: qsTranslate("Dunmar", "Не привязано к вашему счёту — только случайный номер") },
                        { symbol: "arrow.uturn.backward", text: qsTranslate("Dunmar", "Передумали — выключите в настройках, и всё отправленное удалится") }
                    ]
                    delegate: Row {
                        required property var modelData
                        spacing: 10
                        Symbol { width: 20; name: modelData.symbol; size: 13; color: colours.accent }
                        LiteText { width: facts.width - 30; wrapMode: Text.Wrap; text: modelData.text; size: 12.5; color: colours.textSecondary }
                    }
                }
            }
        }
        Column {
            visible: decide.buttonsShown
            width: parent.width
            spacing: 10
            LiteButton {
                id: join
                objectName: "trainingJoin"
                width: parent.width
                pressScale: 0.94
                ringRadius: 16
                enabled: decide.joinEnabled
                text: decide.joinCaption
                onClicked: decide.join()
                contentItem: Rectangle {
                    implicitHeight: 52
                    radius: 16
                    color: colours.accentFill
                    opacity: join.enabled ? 1 : 0.6
                    Row {
                        anchors.centerIn: parent
                        spacing: 4
                        Symbol { name: decide.mascotShown ? "heart.fill" : "checkmark"; size: 10.5; color: colours.onAccent; anchors.verticalCenter: parent.verticalCenter }
                        LiteText { text: join.text; size: 16; font.weight: Font.DemiBold; color: colours.onAccent; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
            }
            LiteButton {
                objectName: "trainingDecline"
                visible: decide.declineShown
                anchors.horizontalCenter: parent.horizontalCenter
                ringRadius: 8
                text: qsTranslate("Dunmar", "Не сейчас")
                onClicked: decide.decline()
                contentItem: Item {
                    implicitWidth: declineText.implicitWidth + 16
                    implicitHeight: 36
                    LiteText { id: declineText; anchors.centerIn: parent; text: qsTranslate("Dunmar", "Не сейчас"); size: 14; color: colours.textSecondary }
                }
            }
        }
    }
}

import QtQuick
import Dunmar.Kit
import Dunmar.Llm

// The training card: the switch, what it means and, in the full form, the
// thanks and the collection's statistics. TrainingConsentState decides.
Rectangle {
    id: card
    objectName: "trainingConsent"
    property Training training
    property bool compact: false
    readonly property alias decide: decide
    implicitHeight: column.implicitHeight + 28
    radius: 14
    LitePalette { id: colours }
    color: colours.card

    TrainingConsentState { id: decide; training: card.training; compact: card.compact }
    Component.onCompleted: decide.loadStats()

    Column {
        id: column
        x: 14; y: 14
        width: parent.width - 28
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(labels.implicitHeight, toggle.implicitHeight)
            Column {
                id: labels
                width: parent.width - toggle.width - 12
                spacing: 2
                anchors.verticalCenter: parent.verticalCenter
                LiteText { text: qsTranslate("Dunmar", "Помогать учить модель Дунмара"); size: 14.5; color: colours.text; width: parent.width; wrapMode: Text.Wrap }
                LiteText { text: qsTranslate("Dunmar", "По желанию · можно выключить в любой момент"); size: 11.5; color: colours.textSecondary; width: parent.width; wrapMode: Text.Wrap }
            }
            ToggleSwitch {
                id: toggle
                objectName: "trainingSwitch"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                Accessible.name: qsTranslate("Dunmar", "Помогать учить модель Дунмара")
                fill: colours.accentFill
                checked: decide.enabled
                onToggled: decide.enabled = checked
                Keys.onReturnPressed: toggle.toggle(), toggle.toggled()
            }
        }
        LiteText {
            width: parent.width
            wrapMode: Text.Wrap
            size: 12
            color: colours.textMuted
            text: qsTranslate("Dunmar", "Мы обучаем собственную модель Дунмара, чтобы она понимала деловую речь по-русски лучше чужих. Если включите, Дунмар будет отправлять обезличенные примеры: фрагмент заметки или совещания без имён, компаний, телефонов, почты и ссылок — и то, что из него получилось. Примеры хранятся отдельно от вашего счёта. Выключите — и всё отправленное удалится.")
        }
        LiteText {
            visible: decide.renewShown
            width: parent.width
            wrapMode: Text.Wrap
            size: 12
            color: colours.warning
            text: qsTranslate("Dunmar", "Условия обновились — включите снова, если согласны.")
        }
        LiteText {
            objectName: "trainingThanks"
            visible: decide.thanks !== ""
            width: parent.width
            wrapMode: Text.Wrap
            size: 12
            color: colours.success
            text: decide.thanks
        }
        Column {
            objectName: "trainingStats"
            visible: decide.statsShown
            width: parent.width
            spacing: 6
            topPadding: 4
            Item {
                width: parent.width
                height: statsTitle.implicitHeight
                LiteText { id: statsTitle; text: qsTranslate("Dunmar", "Модель Дунмара"); size: 13; font.weight: Font.Medium; color: colours.text }
                LiteText { objectName: "trainingStatsCount"; anchors.right: parent.right; text: decide.statsCount; font.family: Theme.monoFamily; size: 12; color: colours.accentLight }
            }
            Item {
                width: parent.width
                height: 5
                LiteBar { width: parent.width; anchors.verticalCenter: parent.verticalCenter; value: decide.statsBar }
            }
            LiteText { width: parent.width; wrapMode: Text.Wrap; size: 11.5; color: colours.textMuted; text: decide.statsNote }
        }
    }
}

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The quick-reaction picker's decisions: the six emoji it offers, the one it
// marks as chosen (the setting "chatQuickReaction" when it is one of the six,
// else the heart) and the choice, which writes the setting.
class ChatQuickReactionPickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList choices READ choices CONSTANT)
    Q_PROPERTY(QString chosen READ chosen NOTIFY chosenChanged)
public:
    explicit ChatQuickReactionPickerModel(QObject *parent = nullptr);

    QStringList choices() const;
    QString chosen() const;
    // Stores one of the six; anything else is left unstored.
    Q_INVOKABLE void choose(const QString &emoji);

Q_SIGNALS:
    void chosenChanged();

private:
    QString m_chosen;
};

} // namespace dunmar

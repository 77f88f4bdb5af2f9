#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include <qcorotask.h>

namespace dunmar {

class TextModel;

// What the day briefing asks of the rest of the program: the agenda text of
// a span and the language model for one request. The app model owns one and
// fills its hooks; tests script them.
class BriefingHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app model owns the briefing's host")
public:
    struct Hooks {
        // The plain agenda of [from, to), meetings and everything else.
        std::function<QString(const QDateTime &from, const QDateTime &to)> agenda;
        // The model to ask, or none.
        std::function<QCoro::Task<TextModel *>()> textModel;
    };

    explicit BriefingHost(QObject *parent = nullptr) : QObject(parent) {}

    Hooks hooks;
};

} // namespace dunmar

#pragma once

#include <QList>
#include <QString>

namespace dunmar::helperKeys {

// One key the pages offer: its stored code and its label ("Правый Super").
struct KeyChoice
{
    int code = 0;
    QString label;
    bool operator==(const KeyChoice &) const = default;
};

// The call keys offered, in order: right Super, right Alt, left Super.
QList<KeyChoice> callChoices();
// The talk keys offered, in order: right Alt, right Shift, right Ctrl.
QList<KeyChoice> talkChoices();
// The talk keys shown beside a call key: all but the call key itself.
QList<KeyChoice> shownTalkChoices(int callKey);
// The label of the call key among the choices; "Правый Super" for any other code.
QString shownLabel(int callKey);
// The key caps' text: the shown label without its side ("Super", "Alt").
QString capText(int callKey);

} // namespace dunmar::helperKeys

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace dunmar::DictationPolish {

// The words that bias recognition of a dictated reminder, after the people's names.
QStringList hints(bool english);

// The instruction for the text model that rewrites a dictated reminder.
QString systemText(const QDateTime &now, bool english);

// The reply's first non-empty line without the quotes, spaces and full stops
// around it; empty when the reply has no usable line.
QString cleanReply(const QString &reply);

inline constexpr qint64 maxTokens = 60;
inline constexpr float temperature = 0.1f;

} // namespace dunmar::DictationPolish

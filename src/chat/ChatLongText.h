#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// A message too long for its bubble: the bubble shows its beginning with
// "Показать полностью", and the reader shows the whole in pieces that a list
// lays out one by one.
namespace longtext {

// Past either bound a message is long: its bubble stays within about half a window.
inline constexpr qsizetype bubbleCharacters = 800;
inline constexpr int bubbleLines = 15;
// The reader's pieces: at most this many characters each.
inline constexpr qsizetype pieceCharacters = 2000;

bool isLong(const QString &text);
// The beginning a bubble shows of a long text, within both bounds, cut after
// a space or a line break where one lies in its last fifth, never inside a
// surrogate pair, and ended with "…"; a text that is not long, whole.
QString beginning(const QString &text);
// The whole text in pieces, each within pieceCharacters, cut after a line
// break or else a space in its last half where there is one, never inside a
// surrogate pair; joined they give the text back exactly.
QStringList pieces(const QString &text);

} // namespace longtext

// The rules above for the views.
class ChatLongText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE bool isLong(const QString &text) const { return longtext::isLong(text); }
    Q_INVOKABLE QString beginning(const QString &text) const { return longtext::beginning(text); }
    Q_INVOKABLE QStringList pieces(const QString &text) const { return longtext::pieces(text); }
};

} // namespace dunmar

#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

// The glyph (a ligature name of the bundled Material Icons font) that stands
// for a symbol name of the design; unknown names get the fallback glyph.
QString symbolGlyph(const QString &symbolName);
QString symbolFallbackGlyph();
// Every symbol name the table knows.
QStringList knownSymbols();

class Symbols : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
public:
    static Symbols *create(QQmlEngine *, QJSEngine *) { return new Symbols; }
    QString family() const { return QStringLiteral("Material Icons"); }
    Q_INVOKABLE QString glyph(const QString &name) const { return symbolGlyph(name); }
};

} // namespace dunmar

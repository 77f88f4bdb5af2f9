#include "voiceflow/CallPeerName.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace dunmar {

namespace {

int graphemes(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

std::optional<QString> callPeerName(const QString &filePath)
{
    QString name = QFileInfo(filePath).completeBaseName();
    // Each prefix once, in this order, against what the ones before left.
    static const char *const prefixes[] = {"Запись звонка", "Call with", "Звонок", "Call recording", "Recorded call",
                                           "Phone call", "Call from", "Call to", " with", " from"};
    for (const char *prefix : prefixes) {
        const QString p = QString::fromUtf8(prefix);
        if (name.startsWith(p))
            name = name.mid(p.size());
    }
    static const QRegularExpression numbers(QStringLiteral("[0-9_.:-]+"));
    name.replace(numbers, QStringLiteral(" "));
    name = name.trimmed();
    static const QRegularExpression leadingDigit(QStringLiteral("^\\d"), QRegularExpression::UseUnicodePropertiesOption);
    if (leadingDigit.match(name).hasMatch())
        name.remove(0, 1);
    const int length = graphemes(name);
    if (length < 2 || length > 40)
        return std::nullopt;
    return name;
}

} // namespace dunmar

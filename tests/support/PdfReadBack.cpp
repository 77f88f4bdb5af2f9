#include "support/PdfReadBack.h"

#include "support/TestSupport.h"

#include <QProcess>

namespace dunmar::test {

namespace {

QString pdfToolOutput(const QString &tool, const QStringList &arguments)
{
    QProcess p;
    p.start(tool, arguments);
    p.waitForFinished(int(60000 * timeScale()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString &path)
{
    return pdfToolOutput(QStringLiteral("pdftotext"), {"-layout", "-enc", "UTF-8", path, "-"});
}

QString pdfInfo(const QString &path)
{
    return pdfToolOutput(QStringLiteral("pdfinfo"), {path});
}

} // namespace dunmar::test

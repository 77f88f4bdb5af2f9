#include "kit/ShareSheetModel.h"

#include "kit/ProcessRunner.h"
#include "kit/UiText.h"
#include "platform/Paths.h"
#include "platform/PortalFileChooser.h"
#include "platform/ReplaceFile.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

namespace dunmar {

namespace {

// A local file named by an item, or an empty string.
QString localFileOf(const QVariant &item)
{
    QUrl url = item.toUrl();
    if (item.typeId() == QMetaType::QString) {
        const QString text = item.toString();
        if (QDir::isAbsolutePath(text) && !text.contains(QLatin1Char('\n')))
            return QFileInfo(text).isFile() ? QDir::cleanPath(text) : QString();
        url = QUrl(text);
    }
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile() ? url.toLocalFile() : QString();
}

} // namespace

ShareSheetModel::ShareSheetModel(QObject *parent) : QObject(parent), m_saveFolder(saveStartFolder()) {}

void ShareSheetModel::setItems(const QVariantList &items)
{
    if (m_items == items)
        return;
    m_items = items;
    if (!m_nameTouched)
        m_saveName = defaultName();
    Q_EMIT itemsChanged();
    Q_EMIT saveChanged();
}

void ShareSheetModel::setSubject(const QString &subject)
{
    if (m_subject == subject)
        return;
    m_subject = subject;
    if (!m_nameTouched)
        m_saveName = defaultName();
    Q_EMIT itemsChanged();
    Q_EMIT saveChanged();
}

void ShareSheetModel::setSaveFolder(const QString &folder)
{
    if (m_saveFolder == folder)
        return;
    m_saveFolder = folder;
    Q_EMIT saveChanged();
}

void ShareSheetModel::setSaveName(const QString &name)
{
    m_nameTouched = true;
    if (m_saveName == name)
        return;
    m_saveName = name;
    Q_EMIT saveChanged();
}

void ShareSheetModel::setOpensWith(bool opens)
{
    if (m_opensWith == opens)
        return;
    m_opensWith = opens;
    Q_EMIT itemsChanged();
}

void ShareSheetModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

QString ShareSheetModel::text() const
{
    QStringList lines;
    for (const QVariant &item : m_items) {
        if (!localFileOf(item).isEmpty())
            continue;
        const QString line = item.typeId() == QMetaType::QUrl ? item.toUrl().toString() : item.toString();
        if (!line.isEmpty())
            lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QStringList ShareSheetModel::files() const
{
    QStringList out;
    for (const QVariant &item : m_items)
        if (const QString f = localFileOf(item); !f.isEmpty())
            out << f;
    return out;
}

QVariantList ShareSheetModel::actions() const
{
    const auto action = [](const char *id, const QString &title, const char *symbol) {
        return QVariantMap{{QStringLiteral("action"), QLatin1String(id)}, {QStringLiteral("title"), title},
                           {QStringLiteral("symbol"), QLatin1String(symbol)}};
    };
    QVariantList out;
    const bool hasText = !text().isEmpty();
    const int fileCount = int(files().size());
    if (hasText)
        out << action("copy", uiText("Скопировать"), "doc.on.doc");
    if (hasText || fileCount > 0)
        out << action("email", uiText("Отправить письмом"), "envelope.fill");
    // One thing to save: the text or the one file.
    if ((hasText && fileCount == 0) || (!hasText && fileCount == 1)) {
        out << action("save", uiText("Сохранить как…"), "square.and.arrow.down");
        if (m_opensWith)
            out << action("open", uiText("Открыть в программе"), "arrow.up.forward.app");
    }
    return out;
}

QStringList ShareSheetModel::emailArguments() const
{
    QStringList args{QStringLiteral("--utf8")};
    if (!m_subject.isEmpty())
        args << QStringLiteral("--subject") << m_subject;
    if (const QString body = text(); !body.isEmpty())
        args << QStringLiteral("--body") << body;
    for (const QString &f : files())
        args << QStringLiteral("--attach") << f;
    return args;
}

QString ShareSheetModel::defaultName() const
{
    const QStringList f = files();
    if (f.size() == 1)
        return QFileInfo(f.first()).fileName();
    QString base = m_subject.trimmed();
    base.replace(QLatin1Char('/'), QLatin1Char('-'));
    base.remove(QChar(0));
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = uiText("Дунмар");
    return base.left(80) + QStringLiteral(".txt");
}

ProcessRunner *ShareSheetModel::runner() const
{
    return m_runner ? m_runner : ProcessRunner::shared();
}

bool ShareSheetModel::writeTo(const QString &path) const
{
    const QStringList f = files();
    if (f.size() == 1 && text().isEmpty()) {
        // Streamed into a new file that takes the old one's place only once
        // whole; never executable, whatever the source was.
        QFile source(f.first());
        QSaveFile target(path);
        if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
            return false;
        QByteArray chunk;
        while (!(chunk = source.read(1 << 20)).isEmpty())
            if (target.write(chunk) != chunk.size()) {
                target.cancelWriting();
                break;
            }
        const auto noRun = ~(QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        target.setPermissions(source.permissions() & noRun);
        return source.atEnd() && target.commit();
    }
    return replaceFile(path, text().toUtf8() + '\n');
}

void ShareSheetModel::copy()
{
    const QString t = text();
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (t.isEmpty() || !clipboard) {
        Q_EMIT failed(QStringLiteral("copy"), uiText("Копировать нечего"));
        return;
    }
    clipboard->setText(t);
    if (clipboard->text() == t)
        Q_EMIT completed(QStringLiteral("copy"));
    else
        Q_EMIT failed(QStringLiteral("copy"), uiText("Буфер обмена не принял текст"));
}

void ShareSheetModel::email()
{
    if (m_busy)
        return;
    setBusy(true);
    QPointer<ShareSheetModel> self(this);
    runner()->run(QStringLiteral("xdg-email"), emailArguments(), [self](int status) {
        if (!self)
            return;
        self->setBusy(false);
        if (status == 0)
            Q_EMIT self->completed(QStringLiteral("email"));
        else
            Q_EMIT self->failed(QStringLiteral("email"), uiText("Почтовая программа не открылась"));
    });
}

void ShareSheetModel::chooseSave()
{
    if (m_busy)
        return;
    if (!m_chooser) {
        if (!m_ownChooser)
            m_ownChooser = new PortalFileChooser(QDBusConnection::sessionBus(),
                                                 QStringLiteral("org.freedesktop.portal.Desktop"), this);
        m_chooser = m_ownChooser;
    }
    if (!m_chooser->available()) {
        askOnThisComputer();
        return;
    }
    QPointer<ShareSheetModel> self(this);
    const bool asked = m_chooser->askSave(uiText("Сохранить как…"), m_saveName, m_saveFolder,
                                          [self](PortalFileChooser::Answer answer) {
                                              if (!self)
                                                  return;
                                              self->setBusy(false);
                                              using K = PortalFileChooser::Answer::Kind;
                                              if (answer.kind == K::Chosen)
                                                  self->saveTo(answer.path);
                                              else if (answer.kind == K::Failed)
                                                  self->askOnThisComputer();
                                              else
                                                  Q_EMIT self->saveDeclined();
                                          });
    if (asked)
        setBusy(true);
}

void ShareSheetModel::askOnThisComputer()
{
    Q_EMIT dialogWanted();
    QPointer<ShareSheetModel> self(this);
    const OwnDialog ask = m_ownDialog ? m_ownDialog : OwnDialog(askSaveOnThisComputer);
    const bool shown = ask(uiText("Сохранить как…"), m_saveName, m_saveFolder,
                           [self](std::optional<QString> path) {
                               if (!self)
                                   return;
                               self->setBusy(false);
                               if (path)
                                   self->saveTo(*path);
                               else
                                   Q_EMIT self->saveDeclined();
                           });
    if (shown)
        setBusy(true);
    else
        Q_EMIT failed(QStringLiteral("save"), uiText("Окно сохранения не открылось"));
}

void ShareSheetModel::saveTo(const QVariant &place)
{
    const QUrl url = place.typeId() == QMetaType::QUrl ? place.toUrl() : QUrl::fromUserInput(place.toString());
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    if (path.isEmpty() || QFileInfo(path).isDir()) {
        Q_EMIT failed(QStringLiteral("save"), uiText("Сохранить можно только в файл на этом компьютере"));
        return;
    }
    if (writeTo(path)) {
        m_saveFolder = QFileInfo(path).absolutePath(); // the next save starts here
        Q_EMIT saveChanged();
        Q_EMIT completed(QStringLiteral("save"));
    } else {
        Q_EMIT failed(QStringLiteral("save"), uiText("Файл не записался"));
    }
}

void ShareSheetModel::openWith()
{
    if (m_busy || !m_opensWith)
        return;
    // A copy in the private scratch folder is what the other program opens.
    const QString name = defaultName();
    const QString suffix = QFileInfo(name).suffix().isEmpty() ? QString() : QLatin1Char('.') + QFileInfo(name).suffix();
    const QString path = Paths::createScratchFile(QStringLiteral("share-"), suffix);
    if (path.isEmpty() || !(QFile::remove(path), writeTo(path))) {
        Q_EMIT failed(QStringLiteral("open"), uiText("Файл не записался"));
        return;
    }
    setBusy(true);
    QPointer<ShareSheetModel> self(this);
    runner()->run(QStringLiteral("xdg-open"), {path}, [self](int status) {
        if (!self)
            return;
        self->setBusy(false);
        if (status == 0)
            Q_EMIT self->completed(QStringLiteral("open"));
        else
            Q_EMIT self->failed(QStringLiteral("open"), uiText("Нет программы, которая открыла бы этот файл"));
    });
}

} // namespace dunmar

#pragma once

#include "tasks/TaskItem.h"
#include "voiceflow/VoiceTypes.h"

#include <QFuture>
#include <QImage>
#include <QImageIOHandler>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace dunmar {

class TaskStore;
class TextModel;

// What the picture flow needs of the program around it.
struct ScreenshotHooks {
    std::function<QCoro::Task<TextModel *>()> textModel; // the chosen model, or none
    std::function<TextModel *()> deviceModel;            // the on-device model the program owns
    std::function<void(const QString &icon, const QString &text)> notice;
    std::function<void()> bringForward;                  // the window forward, the tasks tab shown
    std::function<QString()> shelfFolder;                // the desktop panel's screenshot shelf
    std::function<bool()> english;                       // the interface language
    QPointer<TaskStore> tasks;
};

// A picture read on this computer, its tasks found by the chosen model (or
// by the task rules), spread over the coming days, offered to keep.
class ScreenshotTasks : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the app model")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool importing READ importing WRITE setImporting NOTIFY changed)
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString failMessage READ failMessage NOTIFY changed)
    Q_PROPERTY(QVariantList steps READ stepRows NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(int previewSerial READ previewSerial NOTIFY changed)
    Q_PROPERTY(QUrl pickFolder READ pickFolder CONSTANT)
public:
    enum class Phase { Idle, Working, Result, Failed };
    Q_ENUM(Phase)

    explicit ScreenshotTasks(ScreenshotHooks hooks, QObject *parent = nullptr);
    ~ScreenshotTasks() override;

    bool isOpen() const { return m_open; }
    bool importing() const { return m_importing; }
    void setImporting(bool importing);
    Phase phase() const { return m_phase; }
    QString failMessage() const { return m_failMessage; }
    const QList<VoiceStep> &steps() const { return m_steps; }
    QVariantList stepRows() const;
    QString summary() const { return m_summary; }
    const QList<TaskItem> &found() const { return m_found; }
    const QSet<QString> &picked() const { return m_picked; }
    const QImage &preview() const { return m_preview; }
    int previewSerial() const { return m_previewSerial; }
    // Where the file chooser opens: the home folder.
    QUrl pickFolder() const;

    void start(const QImage &image, QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone);
    Q_INVOKABLE void startFromFile(const QString &path);
    Q_INVOKABLE void startFromUrl(const QUrl &url);
    // The desktop panel's "totasks:" action: only a picture in the shelf folder.
    void startFromHelper(const QString &path);
    // A drop on the tasks tab: picture bytes when the drag carried them, else its first address.
    Q_INVOKABLE bool acceptDrop(const QByteArray &image, const QUrl &url);
    Q_INVOKABLE void chooseFile();
    Q_INVOKABLE void togglePicked(const QString &id);
    Q_INVOKABLE void addChosen();
    Q_INVOKABLE void close();

    // A picture file as the flow reads it, off the main thread: a regular file
    // (no folder, pipe or device) of at most 64 MiB and 50 megapixels that decodes.
    struct Picture {
        QImage image;
        QImageIOHandler::Transformations orientation;
    };
    static std::optional<Picture> readPicture(const QString &path);
    static std::optional<Picture> decodePicture(const QByteArray &bytes);
    static constexpr qint64 maxFileBytes = qint64(64) * 1024 * 1024;
    static constexpr qint64 maxPixels = 50'000'000;

    // Whether `path` is a regular file inside `shelf` once links are resolved.
    static bool insideShelf(const QString &path, const QString &shelf);
    // "вашей моделью · <provider>", "на компьютере · Дунмар Лайт" or "в облаке".
    static QString modelLabel(TextModel *model, TextModel *device);
    // The lines' text for the task rules: each line ends in . ! ? : or ; or gets a full stop.
    static QString rulesText(const QStringList &lines);
    static QString wordCount(int words);
    static QString addedNotice(int count);

    // The recogniser, replaceable in tests.
    std::function<QFuture<QStringList>(QImage, int orientation, std::shared_ptr<std::atomic_bool> cancelled)> recognize;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> run(quint64 serial, QImage image, QImageIOHandler::Transformations orientation);
    void openPath(const QString &path);
    void openWhenRead(QFuture<std::optional<Picture>> reading, bool quietFailure);
    bool current(quint64 serial) const { return serial == m_serial; }
    void advance(int index);
    void setDetail(int index, const QString &detail);
    void fail(const QString &message);
    void showResult(QList<TaskItem> tasks);
    void cancelRun();
    QString text(const char *russian) const;

    ScreenshotHooks m_hooks;
    bool m_open = false;
    bool m_importing = false;
    Phase m_phase = Phase::Idle;
    QString m_failMessage;
    QList<VoiceStep> m_steps;
    QImage m_preview;
    int m_previewSerial = 0;
    QString m_summary;
    QList<TaskItem> m_found;
    QSet<QString> m_picked;
    quint64 m_serial = 0;
    quint64 m_opens = 0;
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

} // namespace dunmar

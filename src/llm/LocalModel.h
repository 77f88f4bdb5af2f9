#pragma once

#include "llm/LiteCatalogue.h"
#include "llm/TextModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

class QThreadPool;

namespace dunmar {

namespace nn {
class LanguageModel;
}
class LiteDownloader;
class ModelHub;
class SettingsSuite;
class Timer;

// What the on-device model is doing.
struct LiteState {
    enum class Kind { Downloading, Failed, Absent, Loading, Ready };
    Kind kind = Kind::Absent;
    double fraction = 0; // Downloading
    QString text;        // Failed

    static LiteState downloading(double f) { return {Kind::Downloading, f, {}}; }
    static LiteState failed(QString t) { return {Kind::Failed, 0, std::move(t)}; }
    static LiteState absent() { return {}; }
    static LiteState loading() { return {Kind::Loading, 0, {}}; }
    static LiteState ready() { return {Kind::Ready, 0, {}}; }
    bool operator==(const LiteState &o) const
    {
        return kind == o.kind && (kind != Kind::Downloading || fraction == o.fraction)
            && (kind != Kind::Failed || text == o.text);
    }
};

// The first "<think>" block removed (to the end when it is not closed), then
// white space trimmed.
QString stripThinking(const QString &text);
// Maximal runs of non-white-space characters.
int countWords(const QString &text);

// The on-device model as a text model back end: loads the chosen variant when
// a request needs it, generates one answer at a time on a worker thread,
// unloads 180 s after the last request began, and downloads variants.
class LocalModel : public QObject, public TextModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app model owns the one on-device model")
    Q_PROPERTY(int stateKind READ stateKind NOTIFY stateChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY stateChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY stateChanged)
    Q_PROPERTY(QString variantRaw READ variantRaw NOTIFY variantChanged)
    Q_PROPERTY(bool isDownloaded READ isDownloaded NOTIFY changed)
public:
    struct Options {
        std::function<double()> memoryGiB = lite::physicalMemoryGiB;
        std::function<qint64()> freeSpace = lite::freeSpace;
        std::function<bool()> english;    // the interface language; Russian when unset
        std::function<bool()> foreground; // for the ready notice; always when unset
        bool resumePending = true;
    };

    LocalModel(SettingsSuite *settings, ModelHub *hub, Options options, QObject *parent = nullptr);
    LocalModel(SettingsSuite *settings, ModelHub *hub, QObject *parent = nullptr)
        : LocalModel(settings, hub, Options{}, parent)
    {
    }
    ~LocalModel() override;

    static constexpr qint64 kIdleMs = 180000;

    LiteState state() const { return m_state; }
    int stateKind() const { return int(m_state.kind); }
    double fraction() const { return m_state.fraction; }
    QString failureText() const { return m_state.text; }

    LiteVariant variant() const { return m_variant; }
    QString variantRaw() const { return lite::rawValue(m_variant); }
    void setVariant(LiteVariant variant);

    bool isDownloaded() const;
    bool isAvailable() const;
    bool isLoaded() const { return m_model != nullptr; }
    SettingsSuite *settings() const { return m_settings; }

    QCoro::Task<bool> load();
    void unload();
    void restartIdleTimer();

    using TextModel::complete;
    QCoro::Task<std::optional<QString>> complete(QString system, QString user, qint64 maxTokens,
                                                 float temperature) override;
    // Generation ends where the answer's JSON object closes, or after a lead with none.
    QCoro::Task<std::optional<QString>> completeObject(QString system, QString user, qint64 maxTokens,
                                                       float temperature) override;

    // Receives the words generated so far, every 8 chunks, on the main thread.
    std::function<void(int)> onWords;

    // Downloads.
    void download();
    void stopDownload();
    void remove(LiteVariant variant);
    void resumePending();
    // A download report: the fraction done so far.
    void applyProgress(double fraction);

Q_SIGNALS:
    void stateChanged();
    void variantChanged();
    void changed(); // isDownloaded may differ

private:
    QCoro::Task<std::optional<QString>> generateAnswer(QString system, QString user, qint64 maxTokens,
                                                       float temperature, bool object);
    void setState(LiteState state);
    void settleState(); // ready or absent, unless downloading
    void notifyReady(LiteVariant variant);
    bool english() const { return m_options.english && m_options.english(); }

    SettingsSuite *m_settings;
    Options m_options;
    LiteState m_state;
    LiteVariant m_variant;
    std::shared_ptr<nn::LanguageModel> m_model;
    Timer *m_idle;            // child
    LiteDownloader *m_downloader; // child
    std::unique_ptr<QThreadPool> m_worker; // one generation at a time
    bool m_loading = false;
    std::shared_ptr<std::atomic<bool>> m_alive;
};

} // namespace dunmar

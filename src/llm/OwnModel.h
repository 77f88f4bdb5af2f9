#pragma once

#include "llm/TextModel.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <variant>

namespace dunmar {

class JsonPost;
class SettingsSuite;

// The user's own language-model service, reached from this computer with the
// user's key: Yandex foundation models, OpenAI, Anthropic, or any server that
// speaks the OpenAI chat-completions protocol. The key lives only in the
// keychain ("ownKey-<provider>") and is read afresh for every request.
class OwnModel : public QObject, public TextModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app model owns the one own model")
    Q_PROPERTY(Provider provider READ provider WRITE setProvider NOTIFY providerChanged)
    Q_PROPERTY(QString modelName READ modelName WRITE setModelName NOTIFY modelNameChanged)
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QString baseURL READ baseURL WRITE setBaseURL NOTIFY baseURLChanged)
    Q_PROPERTY(bool hasKey READ hasKey WRITE setHasKey NOTIFY hasKeyChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
public:
    enum class Provider { Yandex, OpenAI, Claude, Compatible };
    Q_ENUM(Provider)

    static constexpr qint64 requestTimeoutMs = 120'000;

    static QList<Provider> providers();
    static QString rawValue(Provider provider); // "yandex", "openai", "claude", "compatible"
    static std::optional<Provider> providerFrom(const QString &raw);
    static QString title(Provider provider);
    static QString defaultModelName(Provider provider);
    static QString help(Provider provider);

    // The service roots; tests point them at loopback fakes.
    struct Roots {
        QString yandex = QStringLiteral("https://llm.api.cloud.yandex.net");
        QString openai = QStringLiteral("https://api.openai.com/v1");
        QString anthropic = QStringLiteral("https://api.anthropic.com");
    };
    static QString defaultBaseURL(); // the DeepSeek API root

    // Reads "ownProvider", "ownModel", "ownFolder" and "ownURL" from the suite
    // (the standard one when none is given) and whether a key is stored.
    explicit OwnModel(SettingsSuite *settings = nullptr, QObject *parent = nullptr);
    ~OwnModel() override;

    Provider provider() const { return m_provider; }
    void setProvider(Provider provider); // callers save() after it
    QString modelName() const { return m_modelName; }
    void setModelName(const QString &name); // each of these three saves at once
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    QString baseURL() const { return m_baseURL; }
    void setBaseURL(const QString &url);
    // Whether a key is stored; the keychain is asked on first use, not at construction.
    bool hasKey() const
    {
        if (!m_hasKey)
            m_hasKey = storedKeyPresent();
        return *m_hasKey;
    }
    void setHasKey(bool has);
    std::optional<QString> lastError() const { return m_lastError; }
    QString lastErrorText() const { return m_lastError.value_or(QString()); }

    Q_INVOKABLE QString keyAccount() const;
    // A stored key, a folder for Yandex, an address that parses for a compatible server.
    Q_INVOKABLE bool isConfigured() const;
    // Writes the four settings and reads again whether a key is stored.
    Q_INVOKABLE void save();
    // Trims white space; stores the key when something is left.
    Q_INVOKABLE void saveKey(const QString &key);
    // Removes the current provider's key.
    Q_INVOKABLE void removeKey();

    using TextModel::complete;
    QCoro::Task<std::optional<QString>> complete(QString system, QString user, qint64 maxTokens,
                                                 float temperature) override;
    // No text when the model answered; otherwise the text to show.
    QCoro::Task<std::optional<QString>> testConnection();

    // Ends the requests under way; they give no text and record nothing.
    void cancel();

    void setRoots(const Roots &roots) { m_roots = roots; }
    void setTimeoutMs(qint64 ms) { m_timeoutMs = ms; }

Q_SIGNALS:
    void providerChanged();
    void modelNameChanged();
    void folderChanged();
    void baseURLChanged();
    void hasKeyChanged();
    void lastErrorChanged();

private:
    struct Failure {
        QString text;
        bool cancelled = false;
    };
    using Result = std::variant<std::optional<QString>, Failure>;
    using Reply = std::variant<QJsonObject, Failure>;

    bool storedKeyPresent() const;
    void setLastError(const QString &text);
    QCoro::Task<Reply> send(QUrl url, QList<QPair<QByteArray, QByteArray>> headers, QJsonObject body);
    QCoro::Task<Result> yandexCompletion(QString key, QString system, QString user, qint64 maxTokens, float temperature);
    QCoro::Task<Result> chatCompletion(QString base, QString key, QString system, QString user, qint64 maxTokens,
                                       float temperature);
    QCoro::Task<Result> anthropicMessages(QString key, QString system, QString user, qint64 maxTokens,
                                          float temperature);

    SettingsSuite *m_settings;
    JsonPost *m_post; // child
    Roots m_roots;
    qint64 m_timeoutMs = requestTimeoutMs;
    Provider m_provider = Provider::Yandex;
    QString m_modelName;
    QString m_folder;
    QString m_baseURL;
    mutable std::optional<bool> m_hasKey;
    std::optional<QString> m_lastError;
};

} // namespace dunmar

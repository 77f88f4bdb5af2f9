#include "llm/OwnModel.h"

#include "kit/Formatters.h"
#include "kit/UiText.h"
#include "llm/JsonPost.h"
#include "llm/KeychainItems.h"
#include "platform/Log.h"
#include "platform/NetworkHosts.h"
#include "platform/SettingsSuite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace dunmar {

namespace {

const QString keyProvider = QStringLiteral("ownProvider");
const QString keyModel = QStringLiteral("ownModel");
const QString keyFolder = QStringLiteral("ownFolder");
const QString keyURL = QStringLiteral("ownURL");

// Spaces and tabs only: line breaks stay.
QString trimSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString trimSlashesAndSpaces(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto cut = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char(' '); };
    while (start < end && cut(text[start]))
        ++start;
    while (end > start && cut(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// The service's own message in an error body.
std::optional<QString> serviceMessage(const QJsonObject &body)
{
    const QJsonValue error = body.value(QStringLiteral("error"));
    if (error.isObject()) {
        const QJsonValue message = error.toObject().value(QStringLiteral("message"));
        if (message.isString())
            return message.toString();
    }
    const QJsonValue message = body.value(QStringLiteral("message"));
    if (message.isString())
        return message.toString();
    if (error.isString())
        return error.toString();
    return std::nullopt;
}

QJsonObject message(const char *role, const char *textKey, const QString &text)
{
    return {{QString::fromLatin1("role"), QString::fromLatin1(role)}, {QString::fromLatin1(textKey), text}};
}


using Headers = QList<QPair<QByteArray, QByteArray>>;

QUrl yandexURL(const QString &root)
{
    return QUrl(root + QStringLiteral("/foundationModels/v1/completion"));
}

Headers yandexHeaders(const QString &key, const QString &folder)
{
    return {{QByteArrayLiteral("Authorization"), QByteArrayLiteral("Api-Key ") + key.toUtf8()},
            {QByteArrayLiteral("x-folder-id"), folder.toUtf8()}};
}

QJsonObject yandexBody(const QString &folder, const QString &model, const QString &system, const QString &user,
                       qint64 maxTokens, float temperature)
{
    return {
        {QStringLiteral("modelUri"), QStringLiteral("gpt://%1/%2/latest").arg(folder, model)},
        {QStringLiteral("completionOptions"),
         QJsonObject{{QStringLiteral("stream"), false},
                     {QStringLiteral("temperature"), double(temperature)},
                     {QStringLiteral("maxTokens"), QString::number(maxTokens)}}},
        {QStringLiteral("messages"), QJsonArray{message("system", "text", system), message("user", "text", user)}},
    };
}

std::optional<QString> yandexText(const QJsonObject &reply)
{
    const QJsonValue alternatives = reply.value(QStringLiteral("result")).toObject().value(QStringLiteral("alternatives"));
    if (!alternatives.isArray() || alternatives.toArray().isEmpty())
        return std::nullopt;
    const QJsonValue text =
        alternatives.toArray().first().toObject().value(QStringLiteral("message")).toObject().value(QStringLiteral("text"));
    return text.isString() ? std::optional<QString>(text.toString()) : std::nullopt;
}

QUrl chatURL(const QString &base)
{
    return QUrl(trimSlashesAndSpaces(base) + QStringLiteral("/chat/completions"), QUrl::StrictMode);
}

Headers chatHeaders(const QString &key)
{
    return {{QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + key.toUtf8()}};
}

QJsonObject chatBody(const QString &model, const QString &system, const QString &user, qint64 maxTokens,
                     float temperature)
{
    return {
        {QStringLiteral("model"), model},
        {QStringLiteral("max_tokens"), maxTokens},
        {QStringLiteral("temperature"), double(temperature)},
        {QStringLiteral("messages"),
         QJsonArray{message("system", "content", system), message("user", "content", user)}},
    };
}

std::optional<QString> chatText(const QJsonObject &reply)
{
    const QJsonValue choices = reply.value(QStringLiteral("choices"));
    if (!choices.isArray() || choices.toArray().isEmpty())
        return std::nullopt;
    const QJsonValue content =
        choices.toArray().first().toObject().value(QStringLiteral("message")).toObject().value(QStringLiteral("content"));
    return content.isString() ? std::optional<QString>(content.toString()) : std::nullopt;
}

QUrl anthropicURL(const QString &root)
{
    return QUrl(root + QStringLiteral("/v1/messages"));
}

Headers anthropicHeaders(const QString &key)
{
    return {{QByteArrayLiteral("x-api-key"), key.toUtf8()},
            {QByteArrayLiteral("anthropic-version"), QByteArrayLiteral("2023-06-01")}};
}

QJsonObject anthropicBody(const QString &model, const QString &system, const QString &user, qint64 maxTokens,
                          float temperature)
{
    return {
        {QStringLiteral("model"), model},
        {QStringLiteral("max_tokens"), maxTokens},
        {QStringLiteral("temperature"), double(temperature)},
        {QStringLiteral("system"), system},
        {QStringLiteral("messages"), QJsonArray{message("user", "content", user)}},
    };
}

// Every text part in order, joined; an empty list is an empty answer.
std::optional<QString> anthropicText(const QJsonObject &reply)
{
    const QJsonValue content = reply.value(QStringLiteral("content"));
    if (!content.isArray())
        return std::nullopt;
    QString text;
    for (const QJsonValue &part : content.toArray()) {
        const QJsonValue chunk = part.toObject().value(QStringLiteral("text"));
        if (chunk.isString())
            text += chunk.toString();
    }
    return text;
}

} // namespace

QList<OwnModel::Provider> OwnModel::providers()
{
    return {Provider::Yandex, Provider::OpenAI, Provider::Claude, Provider::Compatible};
}

QString OwnModel::rawValue(Provider provider)
{
    switch (provider) {
    case Provider::Yandex:
        return QStringLiteral("yandex");
    case Provider::OpenAI:
        return QStringLiteral("openai");
    case Provider::Claude:
        return QStringLiteral("claude");
    case Provider::Compatible:
        return QStringLiteral("compatible");
    }
    return {};
}

std::optional<OwnModel::Provider> OwnModel::providerFrom(const QString &raw)
{
    for (Provider p : providers())
        if (rawValue(p) == raw)
            return p;
    return std::nullopt;
}

QString OwnModel::title(Provider provider)
{
    switch (provider) {
    case Provider::Yandex:
        return QStringLiteral("YandexGPT");
    case Provider::OpenAI:
        return QStringLiteral("ChatGPT");
    case Provider::Claude:
        return QStringLiteral("Claude");
    case Provider::Compatible:
        return uiText("Другая (OpenAI-совместимая)");
    }
    return {};
}

QString OwnModel::defaultModelName(Provider provider)
{
    switch (provider) {
    case Provider::Yandex:
        return QStringLiteral("yandexgpt");
    case Provider::OpenAI:
        return QStringLiteral("gpt-5");
    case Provider::Claude:
        return QStringLiteral("claude-sonnet-5-5");
    case Provider::Compatible:
        return QStringLiteral("deepseek-chat");
    }
    return {};
}

QString OwnModel::help(Provider provider)
{
    switch (provider) {
    case Provider::Yandex:
        return uiText("Ключ API и каталог из Yandex Cloud. Работает в России.");
    case Provider::OpenAI:
        return uiText("Ключ из platform.openai.com. Из России — только через VPN.");
    case Provider::Claude:
        return uiText("Ключ из console.anthropic.com. Из России — только через VPN.");
    case Provider::Compatible:
        return uiText("DeepSeek, OpenRouter, LM Studio или Ollama на своём компьютере — адрес, ключ и модель.");
    }
    return {};
}

QString OwnModel::defaultBaseURL()
{
    return QStringLiteral("https://api.deepseek.com/v1");
}

OwnModel::OwnModel(SettingsSuite *settings, QObject *parent)
    : QObject(parent), m_settings(settings ? settings : SettingsSuite::standard()), m_post(new JsonPost(this))
{
    const auto provider = providerFrom(m_settings->stringValue(keyProvider).value_or(QString()));
    m_provider = provider.value_or(appLanguageIsEnglish() ? Provider::OpenAI : Provider::Yandex);
    m_modelName = m_settings->stringValue(keyModel).value_or(defaultModelName(m_provider));
    m_folder = m_settings->stringValue(keyFolder).value_or(QString());
    m_baseURL = m_settings->stringValue(keyURL).value_or(defaultBaseURL());
}

OwnModel::~OwnModel() = default;

void OwnModel::setProvider(Provider provider)
{
    if (m_provider == provider)
        return;
    m_provider = provider;
    Q_EMIT providerChanged();
}

void OwnModel::setModelName(const QString &name)
{
    const bool changed = m_modelName != name;
    m_modelName = name;
    save();
    if (changed)
        Q_EMIT modelNameChanged();
}

void OwnModel::setFolder(const QString &folder)
{
    const bool changed = m_folder != folder;
    m_folder = folder;
    save();
    if (changed)
        Q_EMIT folderChanged();
}

void OwnModel::setBaseURL(const QString &url)
{
    const bool changed = m_baseURL != url;
    m_baseURL = url;
    save();
    if (changed)
        Q_EMIT baseURLChanged();
}

void OwnModel::setHasKey(bool has)
{
    if (m_hasKey == has)
        return;
    m_hasKey = has;
    Q_EMIT hasKeyChanged();
}

QString OwnModel::keyAccount() const
{
    return QStringLiteral("ownKey-") + rawValue(m_provider);
}

bool OwnModel::storedKeyPresent() const
{
    return keychainRead(keyAccount()).hasText();
}

bool OwnModel::isConfigured() const
{
    if (!storedKeyPresent())
        return false;
    switch (m_provider) {
    case Provider::Yandex:
        return !trimSpacesAndTabs(m_folder).isEmpty();
    case Provider::Compatible:
        return !m_baseURL.isEmpty() && QUrl(m_baseURL, QUrl::StrictMode).isValid();
    case Provider::OpenAI:
    case Provider::Claude:
        return true;
    }
    return false;
}

void OwnModel::save()
{
    m_settings->setValue(keyProvider, rawValue(m_provider));
    m_settings->setValue(keyModel, m_modelName);
    m_settings->setValue(keyFolder, m_folder);
    m_settings->setValue(keyURL, m_baseURL);
    setHasKey(storedKeyPresent());
}

void OwnModel::saveKey(const QString &key)
{
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty())
        return;
    keychainWrite(trimmed, keyAccount());
    setHasKey(true);
}

void OwnModel::removeKey()
{
    keychainDelete(keyAccount());
    setHasKey(false);
}

void OwnModel::setLastError(const QString &text)
{
    m_lastError = text;
    Q_EMIT lastErrorChanged();
}

void OwnModel::cancel()
{
    m_post->cancelAll();
}

QCoro::Task<std::optional<QString>> OwnModel::complete(QString system, QString user, qint64 maxTokens,
                                                       float temperature)
{
    const KeychainLookup key = keychainRead(keyAccount());
    if (!key.hasText()) {
        setLastError(uiText("Нет ключа"));
        co_return std::nullopt;
    }
    const Provider provider = m_provider;
    QPointer<OwnModel> self(this);
    Result result;
    switch (provider) {
    case Provider::Yandex:
        result = co_await yandexCompletion(key.text, system, user, maxTokens, temperature);
        break;
    case Provider::OpenAI:
        result = co_await chatCompletion(m_roots.openai, key.text, system, user, maxTokens, temperature);
        break;
    case Provider::Compatible:
        result = co_await chatCompletion(m_baseURL, key.text, system, user, maxTokens, temperature);
        break;
    case Provider::Claude:
        result = co_await anthropicMessages(key.text, system, user, maxTokens, temperature);
        break;
    }
    if (!self)
        co_return std::nullopt;
    if (auto *failure = std::get_if<Failure>(&result)) {
        if (failure->cancelled)
            co_return std::nullopt;
        // A service may echo what it was sent; the key never goes further.
        QString text = failure->text;
        text.replace(key.text, QStringLiteral("…"));
        self->setLastError(text);
        platform::log(QStringLiteral("своя модель (%1): %2").arg(rawValue(provider), text));
        co_return std::nullopt;
    }
    co_return std::get<std::optional<QString>>(result);
}

QCoro::Task<std::optional<QString>> OwnModel::testConnection()
{
    m_lastError.reset();
    Q_EMIT lastErrorChanged();
    const bool english = appLanguageIsEnglish();
    const QString system = english ? QStringLiteral("Answer with one word.") : QStringLiteral("Ответь одним словом.");
    const QString user = english ? QStringLiteral("Say \"ready\".") : QStringLiteral("Скажи «готово».");
    QPointer<OwnModel> self(this);
    const std::optional<QString> answer = co_await complete(system, user, 10, 0.0f);
    if (answer)
        co_return std::nullopt;
    if (self && self->m_lastError)
        co_return *self->m_lastError;
    co_return uiText("Модель не ответила");
}

QCoro::Task<OwnModel::Reply> OwnModel::send(QUrl url, QList<QPair<QByteArray, QByteArray>> headers, QJsonObject body)
{
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const PostReply reply = co_await m_post->post(url, headers, bytes, m_timeoutMs);
    if (reply.outcome == PostReply::Outcome::Cancelled)
        co_return Failure{{}, true};
    if (reply.outcome != PostReply::Outcome::Answered)
        co_return Failure{transportFailureText(reply)};
    QJsonObject object;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
    if (doc.isObject())
        object = doc.object();
    if (reply.status == 200)
        co_return object;
    if (reply.status == 401 || reply.status == 403)
        co_return Failure{uiText("Ключ не подошёл")};
    if (const auto message = serviceMessage(object))
        co_return Failure{*message};
    co_return Failure{uiText("Сервис ответил %1").arg(reply.status)};
}

QCoro::Task<OwnModel::Result> OwnModel::yandexCompletion(QString key, QString system, QString user, qint64 maxTokens,
                                                         float temperature)
{
    const QString folder = trimSpacesAndTabs(m_folder);
    const Reply reply = co_await send(yandexURL(m_roots.yandex), yandexHeaders(key, folder),
                                      yandexBody(folder, m_modelName, system, user, maxTokens, temperature));
    if (auto *failure = std::get_if<Failure>(&reply))
        co_return *failure;
    co_return yandexText(std::get<QJsonObject>(reply));
}

QCoro::Task<OwnModel::Result> OwnModel::chatCompletion(QString base, QString key, QString system, QString user,
                                                       qint64 maxTokens, float temperature)
{
    const QUrl url = chatURL(base);
    if (!url.isValid())
        co_return Failure{uiText("Неверный адрес")};
    if (!isAllowedEndpoint(url))
        co_return Failure{uiText("Адрес должен начинаться с https:// — http только для своей сети (localhost, .local, 192.168.x)")};
    const Reply reply = co_await send(url, chatHeaders(key), chatBody(m_modelName, system, user, maxTokens, temperature));
    if (auto *failure = std::get_if<Failure>(&reply))
        co_return *failure;
    co_return chatText(std::get<QJsonObject>(reply));
}

QCoro::Task<OwnModel::Result> OwnModel::anthropicMessages(QString key, QString system, QString user, qint64 maxTokens,
                                                          float temperature)
{
    const Reply reply = co_await send(anthropicURL(m_roots.anthropic), anthropicHeaders(key),
                                      anthropicBody(m_modelName, system, user, maxTokens, temperature));
    if (auto *failure = std::get_if<Failure>(&reply))
        co_return *failure;
    co_return anthropicText(std::get<QJsonObject>(reply));
}

} // namespace dunmar

#include "hub/TestHub.h"
#include "llm/LiteCatalogue.h"
#include "llm/LiteDownloader.h"
#include "llm/LocalModel.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "platform/hub/ModelHub.h"
#include "platform/Notifications.h"
#include "platform/nn/LanguageModel.h"
#include "support/TestSupport.h"
#include "TinyModel.h"
#include "TinyTokenizer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <qcorotask.h>

using namespace dunmar;

namespace {

constexpr LiteVariant kVariant = LiteVariant::Qwen14;

// The files of a folder with their sizes, as a completed download records them.
QVariantMap listFolder(const QString &folder)
{
    QVariantMap files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files.insert(QDir(folder).relativeFilePath(it.filePath()), it.fileInfo().size());
    }
    return files;
}

// The tokenizer.json of `folder` with a normaliser that puts 64 KiB in place of `pattern`.
void replaceInTokenizer(const QString &folder, const char *pattern)
{
    QJsonObject root = QJsonDocument::fromJson(test::readFile(folder + "/tokenizer.json")).object();
    root["normalizer"] = QJsonObject{{"type", "Replace"}, {"pattern", QJsonObject{{"String", QString::fromUtf8(pattern)}}},
                                     {"content", QString(65536, QLatin1Char('x'))}};
    test::writeFile(folder + "/tokenizer.json", QJsonDocument(root).toJson(QJsonDocument::Compact));
}

class LocalModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings.setValue("liteVariant", "mac14");
        modelFolder = lite::folder(kVariant);
        ASSERT_TRUE(QDir().mkpath(modelFolder));
        nn::test::writeTinyModel(modelFolder.toStdString(), nn::test::TinySpec{});
        nn::test::writeTinyTokenizer(modelFolder.toStdString());
    }

    void markComplete()
    {
        settings.setValue(lite::filesKey(kVariant), listFolder(modelFolder));
        settings.setValue(lite::completeKey(kVariant), true);
    }

    std::unique_ptr<LocalModel> make(double memory = 64)
    {
        LocalModel::Options options;
        options.memoryGiB = [memory] { return memory; };
        options.freeSpace = [] { return qint64(1) << 40; };
        return std::make_unique<LocalModel>(&settings, &hub, options);
    }

    std::optional<QString> ask(LocalModel &localModel, qint64 maxTokens = 24)
    {
        return QCoro::waitFor(localModel.complete("Будь краток.", "the", maxTokens, 0));
    }

    // What the runtime itself gives for the same request.
    std::pair<QString, int> reference(qint64 maxTokens = 24)
    {
        auto lm = nn::LanguageModel::load(modelFolder.toStdString());
        nn::GenerateOptions o;
        o.maxTokens = int(maxTokens);
        int chunks = 0;
        const auto r = lm->generate(lm->prompt({{"system", "Будь краток."}, {"user", "the"}}, false), o,
                                    [&](std::string_view) { return ++chunks, true; });
        return {stripThinking(QString::fromStdString(r.text)), chunks};
    }

    test::ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite settings{"t", home.path() + "/t.json"};
    ModelHub hub;
    QString modelFolder;
};

} // namespace

TEST(LiteText, StripThinking)
{
    struct Case { const char *in; const char *out; };
    const Case cases[] = {
        {"<think>plan</think>  answer  ", "answer"},
        {"<think>never closed", ""},
        {"  plain\n", "plain"},
        {"a <think>x</think> b <think>y</think> c", "a  b <think>y</think> c"},
        {"</think><think>x", "</think>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stripThinking(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(countWords("  two words\nand\tthree "), 4);
    EXPECT_EQ(countWords(""), 0);
}

TEST_F(LocalModelTest, AnswersThroughTheLoadedModelAndCountsWords)
{
    markComplete();
    auto localModel = make();
    EXPECT_TRUE(localModel->isAvailable());
    EXPECT_EQ(localModel->state(), LiteState::absent());
    QList<int> words;
    localModel->onWords = [&](int n) { words.append(n); };
    const auto answer = ask(*localModel);
    const auto [expected, chunks] = reference();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, expected);
    EXPECT_EQ(localModel->state(), LiteState::ready());
    test::waitFor([&] { return words.size() == chunks / 8; }, 2000);
    EXPECT_EQ(words.size(), chunks / 8);
}

TEST_F(LocalModelTest, UnloadsAfter180SecondsOfTheClock)
{
    markComplete();
    auto localModel = make();
    ASSERT_TRUE(ask(*localModel).has_value());
    ASSERT_TRUE(localModel->isLoaded());
    clock->advance(LocalModel::kIdleMs - 1);
    EXPECT_TRUE(localModel->isLoaded());
    clock->advance(1);
    EXPECT_FALSE(localModel->isLoaded());
    EXPECT_EQ(localModel->state(), LiteState::absent());
    QList<LiteState::Kind> seen;
    QObject::connect(localModel.get(), &LocalModel::stateChanged, [&] { seen.append(localModel->state().kind); });
    ASSERT_TRUE(ask(*localModel).has_value());
    EXPECT_EQ(seen, (QList<LiteState::Kind>{LiteState::Kind::Loading, LiteState::Kind::Ready}));
}

TEST_F(LocalModelTest, NotDownloadedOrTooLittleMemoryAnswersNothingSilently)
{
    auto localModel = make();
    EXPECT_FALSE(ask(*localModel).has_value()); // not marked complete
    EXPECT_EQ(localModel->state(), LiteState::absent());
    markComplete();
    auto small = make(8);
    EXPECT_FALSE(small->isAvailable());
    EXPECT_FALSE(ask(*small).has_value());
    EXPECT_EQ(small->state(), LiteState::absent());
}

TEST_F(LocalModelTest, ABrokenModelFailsWithTheRuntimesReason)
{
    struct Case { const char *name; std::function<void(const QString &)> damage; const char *reason = ""; };
    const Case cases[] = {
        {"truncated", [](const QString &f) {
             QFile file(f + "/model.safetensors");
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.resize(file.size() / 2);
         }},
        {"wrong architecture", [](const QString &f) {
             QByteArray config = test::readFile(f + "/config.json");
             config.replace("\"qwen3\"", "\"gpt2\"");
             test::writeFile(f + "/config.json", config);
         }},
        {"missing tokenizer", [](const QString &f) { QFile::rename(f + "/tokenizer.json", f + "/tokenizer.txt"); }},
        {"a chat template of other turns", [](const QString &f) {
             // Turns written as "Пользователь: …" and "Ассистент:", not the ChatML the runtime builds in.
             test::writeFile(f + "/tokenizer_config.json",
                             R"({"chat_template": "{% for message in messages %}{{ ' Пользователь: ' + )"
                             R"(message['content'] + '\n\n' }}{% endfor %}{{ ' Ассистент:[SEP]' }}"})");
         }, "chat template is not one this runtime knows"},
        // A replacement of 64 KiB for each space grows the calibration text past the tokeniser's bound at load,
        // one for the system text only the prompt.
        {"a tokenizer that blows every text up", [](const QString &f) { replaceInTokenizer(f, " "); },
         "Токенизатор модели непригоден: "},
        {"a tokenizer that blows the prompt up", [](const QString &f) { replaceInTokenizer(f, "Будь"); },
         "Токенизатор модели непригоден: "},
    };
    for (const Case &c : cases) {
        SetUp();
        c.damage(modelFolder);
        markComplete(); // the damaged files are what the list says
        auto localModel = make();
        ASSERT_TRUE(localModel->isAvailable()) << c.name;
        EXPECT_FALSE(ask(*localModel).has_value()) << c.name;
        EXPECT_EQ(localModel->state().kind, LiteState::Kind::Failed) << c.name;
        EXPECT_FALSE(localModel->state().text.isEmpty()) << c.name;
        EXPECT_TRUE(localModel->state().text.contains(QString::fromUtf8(c.reason))) << c.name << ": " << localModel->state().text.toStdString();
        QDir(modelFolder).removeRecursively();
    }
}

TEST_F(LocalModelTest, ChangingTheVariantUnloadsAndWritesTheSetting)
{
    markComplete();
    auto localModel = make();
    ASSERT_TRUE(ask(*localModel).has_value());
    settings.remove("liteVariant");
    localModel->setVariant(kVariant); // same value: written, not unloaded
    EXPECT_EQ(settings.stringValue("liteVariant"), "mac14");
    EXPECT_TRUE(localModel->isLoaded());
    localModel->setVariant(LiteVariant::Qwen30);
    EXPECT_FALSE(localModel->isLoaded());
    EXPECT_EQ(localModel->state(), LiteState::absent());
    EXPECT_EQ(settings.stringValue("liteVariant"), "mac30");
}

// The download through the test hub: list, fetch, complete, answer.
class LocalModelDownloadTest : public LocalModelTest
{
protected:
    void SetUp() override
    {
        LocalModelTest::SetUp();
        ASSERT_TRUE(testHub.start());
        hub.setSslConfiguration(testHub.clientConfiguration());
        settings.setValue("liteHost", testHub.url().toString());
        const QVariantMap files = listFolder(modelFolder);
        for (auto it = files.begin(); it != files.end(); ++it)
            testHub.addFile(lite::repository(kVariant), it.key(), test::readFile(modelFolder + "/" + it.key()));
        QDir(lite::root()).removeRecursively();
    }

    bool waitSettled(LocalModel &localModel)
    {
        return test::waitFor([&] { return localModel.state().kind != LiteState::Kind::Downloading; }, 30000);
    }

    test::TestHub testHub;
};

TEST_F(LocalModelDownloadTest, DownloadsFromTheHubAndAnswers)
{
    auto localModel = make();
    EXPECT_FALSE(localModel->isDownloaded());
    localModel->download();
    EXPECT_EQ(localModel->state(), LiteState::downloading(0));
    EXPECT_EQ(settings.stringValue("litePending"), "mac14");
    ASSERT_TRUE(waitSettled(*localModel));
    EXPECT_EQ(localModel->state(), LiteState::absent()) << localModel->state().text.toStdString();
    EXPECT_TRUE(localModel->isDownloaded());
    EXPECT_FALSE(settings.contains("litePending"));
    EXPECT_TRUE(ask(*localModel).has_value());

    localModel->remove(kVariant);
    EXPECT_FALSE(localModel->isDownloaded());
    EXPECT_FALSE(QFileInfo::exists(lite::folder(kVariant)));
    EXPECT_EQ(localModel->state(), LiteState::absent());
}

TEST_F(LocalModelDownloadTest, ACutDownloadResumesAtTheNextStart)
{
    const QString weights = lite::repository(kVariant) + "/model.safetensors";
    testHub.cutAt[weights] = 40000;
    {
        auto localModel = make();
        localModel->download();
        ASSERT_TRUE(waitSettled(*localModel));
        EXPECT_EQ(localModel->state().kind, LiteState::Kind::Failed);
        EXPECT_FALSE(localModel->isDownloaded());
        EXPECT_FALSE(settings.boolValue("liteComplete-mac14").value_or(false));
    }
    EXPECT_EQ(settings.stringValue("litePending"), "mac14"); // still pending: the next start resumes
    auto next = make(); // resumes from "litePending"
    EXPECT_EQ(next->state().kind, LiteState::Kind::Downloading);
    ASSERT_TRUE(waitSettled(*next));
    EXPECT_TRUE(next->isDownloaded()) << next->state().text.toStdString();
    ASSERT_NE(testHub.last("/resolve/main/model.safetensors"), nullptr);
    EXPECT_EQ(testHub.last("/resolve/main/model.safetensors")->range, "bytes=40000-");
}

TEST_F(LocalModelDownloadTest, StopAndSpaceCheck)
{
    testHub.stall.insert(lite::repository(kVariant) + "/model.safetensors");
    auto localModel = make();
    localModel->download();
    ASSERT_TRUE(test::waitFor([&] { return testHub.count("/resolve/main/model.safetensors") == 1; }));
    localModel->stopDownload();
    EXPECT_EQ(localModel->state(), LiteState::absent());
    EXPECT_FALSE(settings.contains("litePending"));

    LocalModel::Options options;
    options.memoryGiB = [] { return 64.0; };
    options.freeSpace = [] { return qint64(1000); };
    LocalModel full(&settings, &hub, options);
    full.download();
    EXPECT_EQ(full.state().kind, LiteState::Kind::Failed);
    EXPECT_TRUE(full.state().text.startsWith("Не хватает места")) << full.state().text.toStdString();
}

TEST_F(LocalModelDownloadTest, AHostileListFailsAndWritesNothing)
{
    testHub.rawListing[lite::repository(kVariant)] = R"([{"type":"file","path":"../../../evil.json","size":2}])";
    auto localModel = make();
    localModel->download();
    ASSERT_TRUE(waitSettled(*localModel));
    EXPECT_EQ(localModel->state().kind, LiteState::Kind::Failed);
    EXPECT_FALSE(QFileInfo::exists(lite::root() + "/evil.json"));
    EXPECT_FALSE(QFileInfo::exists(lite::root() + "/models/evil.json"));
    EXPECT_FALSE(settings.contains("liteComplete-mac14"));
}

TEST_F(LocalModelDownloadTest, AReadyNoticeOnlyWhenInTheBackground)
{
    auto center = std::make_unique<RecordingNotificationCenter>();
    RecordingNotificationCenter *recording = center.get();
    NotificationCenter::setShared(std::move(center));
    bool foreground = false;
    LocalModel::Options options;
    options.memoryGiB = [] { return 64.0; };
    options.freeSpace = [] { return qint64(1) << 40; };
    options.foreground = [&] { return foreground; };
    LocalModel localModel(&settings, &hub, options);
    localModel.download();
    ASSERT_TRUE(waitSettled(localModel));
    ASSERT_TRUE(localModel.isDownloaded());
    ASSERT_EQ(recording->pending().size(), 1);
    EXPECT_EQ(recording->pending().first().identifier, "lite-ready");
    EXPECT_EQ(recording->pending().first().title, QStringLiteral("Дунмар Лайт готова"));
    EXPECT_TRUE(recording->pending().first().body.startsWith(QStringLiteral("Дунмар · 14B скачана — ")));

    foreground = true;
    localModel.remove(kVariant);
    recording->removePending({"lite-ready"});
    localModel.download();
    ASSERT_TRUE(waitSettled(localModel));
    EXPECT_TRUE(recording->pending().isEmpty());
    NotificationCenter::setShared(nullptr);
}

TEST_F(LocalModelTest, TheDeadlineEndsALongGenerationWithItsPartialText)
{
    markComplete();
    auto localModel = make();
    ASSERT_TRUE(ask(*localModel, 1).has_value()); // loaded
    const qint64 maxTokens = 3000;
    const auto [full, chunks] = reference(maxTokens);
    ASSERT_GE(chunks, 2000) << "the generated model ends early";
    auto task = localModel->complete("Будь краток.", "the", maxTokens, 0);
    clock->advance(30000 + 150 * maxTokens); // the deadline: 30 s + 0.15 s per token
    const auto partial = QCoro::waitFor(std::move(task));
    ASSERT_TRUE(partial.has_value());
    EXPECT_LT(partial->size(), full.size());
    EXPECT_TRUE(full.startsWith(*partial));
}

TEST_F(LocalModelDownloadTest, ATestHubsAuthorityIsTrustedOnlyOnLoopback)
{
    const QString pem = home.path() + "/hub-ca.pem";
    test::writeFile(pem, testHub.clientConfiguration().caCertificates().first().toPem());
    const QByteArray previous = qgetenv("DUNMAR_HUB_CA");
    qputenv("DUNMAR_HUB_CA", QFile::encodeName(pem));
    ModelHub plain; // trusts only the system's authorities
    const int before = int(plain.sslConfiguration().caCertificates().size());
    EXPECT_FALSE(LiteDownloader::trustTestAuthority(plain, {QUrl("https://huggingface.co")}));
    EXPECT_FALSE(LiteDownloader::trustTestAuthority(plain, {testHub.url(), QUrl("https://hf-mirror.com")}));
    EXPECT_FALSE(LiteDownloader::trustTestAuthority(plain, {QUrl("http://127.0.0.1:1")}));
    EXPECT_EQ(int(plain.sslConfiguration().caCertificates().size()), before);
    EXPECT_TRUE(LiteDownloader::trustTestAuthority(plain, {testHub.url()}));
    EXPECT_EQ(plain.sslConfiguration().peerVerifyMode(), QSslSocket::VerifyPeer);

    // The program's own hub, given nothing but the variable, downloads from the test hub.
    hub.setSslConfiguration(QSslConfiguration::defaultConfiguration());
    auto localModel = make();
    localModel->download();
    ASSERT_TRUE(waitSettled(*localModel));
    EXPECT_TRUE(localModel->isDownloaded()) << localModel->state().text.toStdString();
    if (previous.isEmpty())
        qunsetenv("DUNMAR_HUB_CA");
    else
        qputenv("DUNMAR_HUB_CA", previous);
}

TEST_F(LocalModelTest, AnObjectAnswerEndsAfterALeadWithoutOne)
{
    markComplete();
    auto localModel = make();
    const qint64 maxTokens = 600;
    auto lm = nn::LanguageModel::load(modelFolder.toStdString());
    nn::GenerateOptions o;
    o.maxTokens = int(maxTokens);
    std::string full;
    std::size_t cut = 0; // the end of the chunk that takes the lead past 400 bytes
    lm->generate(lm->prompt({{"system", "Будь краток."}, {"user", "the"}}, false), o, [&](std::string_view chunk) {
        full.append(chunk);
        if (cut == 0 && full.size() > 400)
            cut = full.size();
        return true;
    });
    ASSERT_GT(cut, 0u) << "the generated model ends early";
    ASSERT_EQ(full.find_first_of("{<"), std::string::npos) << "the generated text opens an object";

    const auto answer = QCoro::waitFor(localModel->completeObject("Будь краток.", "the", maxTokens, 0));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, QString::fromStdString(full.substr(0, cut)).trimmed());
    // The same request as plain text runs to its end.
    EXPECT_EQ(ask(*localModel, maxTokens), QString::fromStdString(full).trimmed());
}

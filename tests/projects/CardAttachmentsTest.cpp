#include "ProjectsTestSupport.h"

#include "kit/Navigation.h"
#include "kit/ProcessRunner.h"
#include "kit/Symbols.h"
#include "meetings/AudioCapture.h"
#include "meetings/ClipPlayer.h"
#include "platform/media/WavFile.h"
#include "platform/Log.h"
#include "projects/AttachmentPreview.h"
#include "projects/CardAttachmentsModel.h"
#include "projects/CardDrafts.h"
#include "projects/ProjectStore.h"
#include "projects/VoiceMemo.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

using namespace dunmar;
using namespace dunmar::test;

namespace {

// Takes the samples a clip would play.
struct HeardOutput : ClipOutput {
    QList<QByteArray> *heard;
    explicit HeardOutput(QList<QByteArray> *into) : heard(into) {}
    bool start(const QByteArray &samples, QString *) override
    {
        *heard << samples;
        return true;
    }
    void stop() override {}
};

} // namespace

class CardAttachmentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setLogSink([](const QString &) {});
        clock->setTimeZone(QTimeZone("Europe/Moscow"));
        clock->setNow(utc(2026, 6, 10, 15, 30)); // Wednesday, 18:30 in Moscow
        ProcessRunner::setShared(&runner);
        board = store.create("Сделки", ProjectTemplate::byId("sales"));
        files = section(board.cards[0].id);
    }
    void TearDown() override
    {
        files.reset();
        ProcessRunner::setShared(nullptr);
        platform::setLogSink({});
    }
    std::unique_ptr<CardAttachmentsModel> section(const QUuid &card)
    {
        auto s = std::make_unique<CardAttachmentsModel>();
        s->setNav(&nav);
        s->setStore(&store);
        s->setClip(&clip);
        s->setProjectId(json::fromUuid(board.id));
        s->setCardId(json::fromUuid(card));
        return s;
    }
    // A take of `samples` at 16 kHz in the section's recorder.
    void record(CardAttachmentsModel &s, int samples)
    {
        ASSERT_TRUE(s.recorder()->startArmed(store.attachmentsFolder(), AudioCapture::targetFormat()));
        std::vector<float> block(size_t(samples), 0.2f);
        s.recorder()->capture()->tap(reinterpret_cast<const char *>(block.data()), samples * 4);
    }
    QList<Project::Attachment> attached(int card = 0) const
    {
        const Project *p = store.find(board.id);
        return p->cards[card].attachments.value_or(QList<Project::Attachment>{});
    }
    QStringList folder() { return QDir(store.attachmentsFolder()).entryList(QDir::Files); }
    QString fileFor(const Project::Attachment &a) { return store.localFile(a); }

    ScopedHome home;
    ScopedVirtualClock clock;
    RecordingRunner runner;
    Navigation nav;
    ProjectStore store{QDir(home.path()).filePath("projects.json")};
    QList<QByteArray> heard;
    ClipPlayer clip{std::make_unique<HeardOutput>(&heard)};
    Project board;
    std::unique_ptr<CardAttachmentsModel> files;
};

// A stopped take waits as the draft, its file in the folder but not on the
// card; "Отправить" puts it on the card, "Удалить" deletes its file.
TEST_F(CardAttachmentsTest, AMemoWaitsAsTheDraftUntilSentOrDeleted)
{
    EXPECT_TRUE(files->rows().isEmpty());
    EXPECT_FALSE(files->hasDraft());
    record(*files, 16000 * 5);
    EXPECT_TRUE(files->recorder()->recording());
    files->toggleRecording();
    EXPECT_FALSE(files->recorder()->recording());
    ASSERT_TRUE(files->hasDraft());
    EXPECT_EQ(files->draftDetail(), "0:05 · прослушайте и отправьте");
    EXPECT_TRUE(attached().isEmpty());
    const Project::Attachment memo = *files->draft();
    EXPECT_EQ(folder(), QStringList{memo.file});

    // While a draft waits nothing else records.
    files->toggleRecording();
    EXPECT_FALSE(files->recorder()->recording());

    files->sendDraft();
    EXPECT_FALSE(files->hasDraft());
    ASSERT_EQ(attached().size(), 1);
    EXPECT_EQ(attached()[0].id, memo.id);
    EXPECT_EQ(attached()[0].file, json::fromUuid(memo.id) + ".m4a");

    record(*files, 16000 * 2);
    files->toggleRecording();
    ASSERT_TRUE(files->hasDraft());
    const QString second = files->draft()->file;
    files->deleteDraft();
    EXPECT_FALSE(files->hasDraft());
    EXPECT_EQ(attached().size(), 1);
    EXPECT_EQ(folder(), QStringList{memo.file}) << "the deleted draft's file is gone";
    EXPECT_NE(second, memo.file);

    // A take under a second leaves neither draft nor file.
    record(*files, 15000);
    files->toggleRecording();
    EXPECT_FALSE(files->hasDraft());
    EXPECT_EQ(folder(), QStringList{memo.file});
}

// The editor's send reaches only the section of its own card.
TEST_F(CardAttachmentsTest, TheEditorsSendAttachesThisCardsDraftOnly)
{
    auto other = section(board.cards[1].id);
    record(*other, 16000 * 2);
    other->toggleRecording();
    ASSERT_TRUE(other->hasDraft());

    const QVariant notForIt[] = {QVariant(), QVariant(QString("не id")), QVariant::fromValue(board.cards[0].id),
                                 QVariant(json::fromUuid(board.id))};
    for (const QVariant &object : notForIt) {
        CardDrafts::shared().post(object);
        EXPECT_TRUE(other->hasDraft()) << object.toString().toStdString();
    }
    EXPECT_TRUE(attached(1).isEmpty());

    CardDrafts::shared().post(QVariant::fromValue(board.cards[1].id));
    EXPECT_FALSE(other->hasDraft());
    ASSERT_EQ(attached(1).size(), 1);
    EXPECT_TRUE(attached(0).isEmpty());

    // A take still running is attached at once, without a draft step.
    record(*files, 16000 * 3);
    CardDrafts::shared().post(json::fromUuid(board.cards[0].id));
    EXPECT_FALSE(files->recorder()->recording());
    EXPECT_FALSE(files->hasDraft());
    ASSERT_EQ(attached(0).size(), 1);
    EXPECT_DOUBLE_EQ(*attached(0)[0].duration, 3.0);
}

// Closing the editor without its send deletes the draft and a running take.
TEST_F(CardAttachmentsTest, ASectionThatGoesDeletesWhatWasNotSent)
{
    record(*files, 16000 * 2);
    files->toggleRecording();
    ASSERT_TRUE(files->hasDraft());
    auto other = section(board.cards[1].id);
    record(*other, 16000 * 2);
    ASSERT_EQ(folder().size(), 2);
    files.reset();
    other.reset();
    EXPECT_TRUE(folder().isEmpty());
    EXPECT_TRUE(attached(0).isEmpty());
    EXPECT_TRUE(attached(1).isEmpty());
}

TEST_F(CardAttachmentsTest, NoMemoStartsWhileTheVoiceFlowIsBusy)
{
    files->setVoiceBusy(true);
    files->toggleRecording();
    EXPECT_FALSE(files->recorder()->recording());
    EXPECT_EQ(nav.notice().icon, "mic.slash");
    EXPECT_EQ(nav.notice().text, "Сейчас идёт запись — голосовое после неё");
    EXPECT_TRUE(folder().isEmpty());
}

// Details: the duration (0 counts) and the creation time; a file's the time alone.
TEST_F(CardAttachmentsTest, RowsShowDurationDateAndTheCloudMark)
{
    const QDateTime created = utc(2026, 6, 10, 15, 30);
    const Project::Attachment list[] = {
        {uuid(11), Project::Attachment::Kind::Voice, "Голосовое", uuidText(11) + ".m4a", 65.4, created, std::nullopt},
        {uuid(12), Project::Attachment::Kind::File, "Смета.pdf", uuidText(12) + "-Смета.pdf", std::nullopt, created, QString("board/x")},
        {uuid(13), Project::Attachment::Kind::File, "план.txt", uuidText(13) + "-план.txt", 0.0, created, std::nullopt},
    };
    for (const Project::Attachment &a : list)
        store.addAttachment(a, board.cards[0].id, board.id);
    const QVariantList rows = files->rows();
    ASSERT_EQ(rows.size(), 3);
    const struct {
        QString detail, symbol;
        bool cloud, voice;
    } expected[] = {
        {"1:05 · среда, 10 июня, 18:30", "play.fill", false, true},
        {"среда, 10 июня, 18:30", "doc.richtext", true, false},
        {"0:00 · среда, 10 июня, 18:30", "doc.text", false, false},
    };
    for (int i = 0; i < 3; ++i) {
        const QVariantMap r = rows[i].toMap();
        EXPECT_EQ(r["id"].toString(), json::fromUuid(list[i].id));
        EXPECT_EQ(r["detail"].toString(), expected[i].detail) << i;
        EXPECT_EQ(r["symbol"].toString(), expected[i].symbol) << i;
        EXPECT_EQ(r["cloud"].toBool(), expected[i].cloud) << i;
        EXPECT_EQ(r["voice"].toBool(), expected[i].voice) << i;
    }
}

// One player for rows and draft: one plays at a time, and removing or
// sending what plays stops it first. Stored WAV memos still play.
TEST_F(CardAttachmentsTest, RowsAndTheDraftShareOnePlayer)
{
    record(*files, 16000 * 2);
    files->toggleRecording();
    files->sendDraft();
    const Project::Attachment m4a = attached()[0];
    // A memo of an earlier version: 16 kHz WAV.
    Project::Attachment wav{uuid(21), Project::Attachment::Kind::Voice, "Голосовое", uuidText(21) + ".wav", 1.5,
                            utc(2026, 6, 1), std::nullopt};
    {
        WavWriter writer(QDir(store.attachmentsFolder()).filePath(wav.file));
        std::vector<float> samples(24000, 0.1f);
        ASSERT_TRUE(writer.append(samples.data(), qsizetype(samples.size())));
    }
    store.addAttachment(wav, board.cards[0].id, board.id);

    files->openAttachment(json::fromUuid(m4a.id));
    EXPECT_TRUE(files->rows()[0].toMap()["playing"].toBool()) << "playing while it is decoded";
    ASSERT_TRUE(waitFor([&] { return heard.size() == 1; }));
    EXPECT_NEAR(heard[0].size() / 2 / 16000.0, 2.0, 0.05) << "the AAC memo is decoded whole";
    EXPECT_EQ(files->rows()[0].toMap()["symbol"].toString(), "stop.fill");
    EXPECT_TRUE(files->rows()[0].toMap()["playing"].toBool());

    files->openAttachment(json::fromUuid(wav.id));
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard[1].size(), 24000 * 2);
    EXPECT_FALSE(files->rows()[0].toMap()["playing"].toBool());
    EXPECT_TRUE(files->rows()[1].toMap()["playing"].toBool());

    // The draft takes the player over; sending it stops it.
    record(*files, 16000);
    files->toggleRecording();
    files->playDraft();
    EXPECT_TRUE(files->draftPlaying());
    EXPECT_FALSE(files->rows()[1].toMap()["playing"].toBool());
    files->sendDraft();
    EXPECT_FALSE(clip.playing());

    // Tapping what plays stops it; removing what plays stops it first.
    files->openAttachment(json::fromUuid(wav.id));
    files->openAttachment(json::fromUuid(wav.id));
    EXPECT_FALSE(clip.playing());
    files->openAttachment(json::fromUuid(wav.id));
    files->removeAttachment(json::fromUuid(wav.id));
    EXPECT_FALSE(clip.playing());
    EXPECT_EQ(attached().size(), 2);
}

TEST_F(CardAttachmentsTest, TwoPickedFilesOfOneNameKeepTheirOwnCopies)
{
    const QString a = QDir(home.path()).filePath("a"), b = QDir(home.path()).filePath("b");
    QDir().mkpath(a);
    QDir().mkpath(b);
    writeFile(a + "/Отчёт.txt", "первый");
    writeFile(b + "/Отчёт.txt", "второй");
    files->importFiles({QUrl::fromLocalFile(a + "/Отчёт.txt"), QUrl::fromLocalFile(b + "/Отчёт.txt")});
    ASSERT_TRUE(waitFor([&] { return attached().size() == 2; }));
    const QList<Project::Attachment> list = attached();
    EXPECT_EQ(list[0].name, "Отчёт.txt");
    EXPECT_EQ(list[1].name, "Отчёт.txt");
    EXPECT_NE(list[0].file, list[1].file);
    // In the order picked.
    EXPECT_EQ(readFile(fileFor(list[0])), "первый");
    EXPECT_EQ(readFile(fileFor(list[1])), "второй");
    for (const Project::Attachment &x : list)
        EXPECT_EQ(x.file, json::fromUuid(x.id) + "-Отчёт.txt");
}

// Pictures, PDFs and texts show in the viewer; other files open outside.
TEST_F(CardAttachmentsTest, FilesOpenInTheViewerByKind)
{
    writeFile(QDir(home.path()).filePath("x.zip"), "PK");
    writeFile(QDir(home.path()).filePath("заметка.txt"), "Привет, мир");
    files->importFiles({QUrl::fromLocalFile(QDir(home.path()).filePath("x.zip")),
                        QUrl::fromLocalFile(QDir(home.path()).filePath("заметка.txt"))});
    ASSERT_TRUE(waitFor([&] { return attached().size() == 2; }));
    files->openAttachment(json::fromUuid(attached()[0].id));
    EXPECT_FALSE(files->preview()->shown());
    EXPECT_EQ(runner.calls.last(), QStringList({"xdg-open", fileFor(attached()[0])}));
    files->openAttachment(json::fromUuid(attached()[1].id));
    EXPECT_TRUE(files->preview()->shown());
    EXPECT_EQ(files->preview()->kind(), "text");
    EXPECT_EQ(files->preview()->text(), "Привет, мир");
    EXPECT_EQ(files->preview()->title(), "заметка.txt");
    files->preview()->close();
    EXPECT_FALSE(files->preview()->shown());
}

TEST_F(CardAttachmentsTest, ShareOffersTheRowsLocalFile)
{
    writeFile(QDir(home.path()).filePath("Смета.pdf"), "%PDF");
    files->importFiles({QUrl::fromLocalFile(QDir(home.path()).filePath("Смета.pdf"))});
    ASSERT_TRUE(waitFor([&] { return attached().size() == 1; }));
    files->shareAttachment(json::fromUuid(attached()[0].id));
    EXPECT_EQ(files->shareItems(), QVariantList{QUrl::fromLocalFile(fileFor(attached()[0]))});
    EXPECT_EQ(files->shareSubject(), "Смета.pdf");
    files->shareFinished();
    EXPECT_TRUE(files->shareItems().isEmpty());
}

TEST(CardAttachmentSymbols, ByKindAndLastExtension)
{
    const struct {
        Project::Attachment::Kind kind;
        QString name, symbol;
        bool playing = false;
    } cases[] = {
        {Project::Attachment::Kind::Voice, "Голосовое", "play.fill"},
        {Project::Attachment::Kind::Voice, "Голосовое", "stop.fill", true},
        {Project::Attachment::Kind::File, "Report.PDF", "doc.richtext"},
        {Project::Attachment::Kind::File, "фото.jpeg", "photo"},
        {Project::Attachment::Kind::File, "снимок.HEIC", "photo"},
        {Project::Attachment::Kind::File, "экран.gif", "photo"},
        {Project::Attachment::Kind::File, "заметки.txt", "doc.text"},
        {Project::Attachment::Kind::File, "договор.docx", "doc.text"},
        {Project::Attachment::Kind::File, "план.pages", "doc.text"},
        {Project::Attachment::Kind::File, "письмо.RTF", "doc.text"},
        {Project::Attachment::Kind::File, "бюджет.xlsx", "tablecells"},
        {Project::Attachment::Kind::File, "выгрузка.csv", "tablecells"},
        {Project::Attachment::Kind::File, "сводка.numbers", "tablecells"},
        {Project::Attachment::Kind::File, "демо.mov", "film"},
        {Project::Attachment::Kind::File, "демо.MP4", "film"},
        {Project::Attachment::Kind::File, "архив.zip", "doc.zipper"},
        {Project::Attachment::Kind::File, "отчёт.pdf.zip", "doc.zipper"},
        {Project::Attachment::Kind::File, "archive.tar.gz", "doc"},
        {Project::Attachment::Kind::File, "картинка.webp", "doc"},
        {Project::Attachment::Kind::File, "без расширения", "doc"},
    };
    for (const auto &c : cases) {
        Project::Attachment a;
        a.kind = c.kind;
        a.name = c.name;
        EXPECT_EQ(CardAttachmentsModel::attachmentSymbol(a, c.playing), c.symbol) << c.name.toStdString();
        EXPECT_TRUE(knownSymbols().contains(c.symbol)) << c.symbol.toStdString();
    }
    EXPECT_TRUE(knownSymbols().contains("icloud"));
    EXPECT_TRUE(knownSymbols().contains("paperclip"));
}

// A memo whose file is damaged (or missing on a board of this computer only)
// says so and plays nothing.
TEST_F(CardAttachmentsTest, ADamagedMemoSaysSoAndPlaysNothing)
{
    const Project::Attachment broken{uuid(31), Project::Attachment::Kind::Voice, "Голосовое", uuidText(31) + ".m4a", 2.0,
                                     utc(2026, 6, 1), std::nullopt};
    writeFile(QDir(store.attachmentsFolder()).filePath(broken.file), QByteArray("\0\0\0\x18" "ftypM4A garbage", 19));
    const Project::Attachment missing{uuid(32), Project::Attachment::Kind::Voice, "Голосовое", uuidText(32) + ".m4a", 2.0,
                                      utc(2026, 6, 1), std::nullopt};
    store.addAttachment(broken, board.cards[0].id, board.id);
    store.addAttachment(missing, board.cards[0].id, board.id);
    const struct {
        QUuid id;
        QString notice;
    } cases[] = {
        {broken.id, "Голосовое не играет — файл повреждён"},
        {missing.id, "Файл не скачался — проверьте интернет"},
    };
    for (const auto &c : cases) {
        nav.showNotice({}, {});
        files->openAttachment(json::fromUuid(c.id));
        ASSERT_TRUE(waitFor([&] { return !nav.notice().text.isEmpty(); }));
        EXPECT_EQ(nav.notice().text, c.notice);
        EXPECT_FALSE(clip.playing());
    }
    EXPECT_TRUE(heard.isEmpty());
}

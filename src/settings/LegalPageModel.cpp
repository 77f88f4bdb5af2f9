#include "settings/LegalPageModel.h"

#include "kit/Formatters.h"
#include "kit/ProcessRunner.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "settings/LegalFetch.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QThreadPool>

namespace dunmar {

namespace {

QString kindName(LegalBlock::Kind kind)
{
    switch (kind) {
    case LegalBlock::Kind::Heading: return QStringLiteral("heading");
    case LegalBlock::Kind::ListItem: return QStringLiteral("item");
    case LegalBlock::Kind::Paragraph: break;
    }
    return QStringLiteral("paragraph");
}

void openWithDesktop(const QUrl &url)
{
    ProcessRunner::shared()->run(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)}, [](int status) {
        if (status != 0)
            platform::log(QStringLiteral("условия: ссылка не открылась, код %1").arg(status));
    });
}

} // namespace

LegalPageModel::LegalPageModel(QObject *parent) : LegalPageModel(LegalSite::fromEnvironment(), appLanguageIsEnglish(), parent)
{
    m_fetch->setCacheFolder(QDir(Paths::cacheDir()).filePath(QStringLiteral("legal")));
    choose(QStringLiteral("privacy"));
}

LegalPageModel::LegalPageModel(LegalSite site, bool english, QObject *parent)
    : QObject(parent), m_site(std::move(site)), m_english(english), m_fetch(new LegalFetch(m_site, this)),
      m_page(QStringLiteral("privacy")), openOutside(openWithDesktop)
{
    // A page of up to 1 MiB is read off the main thread; a later load makes
    // an earlier reading moot.
    connect(m_fetch, &LegalFetch::fetched, this, [this](const QUrl &url, const QByteArray &html) {
        const quint64 load = m_load;
        QThreadPool::globalInstance()->start([self = QPointer(this), load, url, html] {
            LegalReading reading = readLegalDocument(html, url);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, load, url, blocks = std::move(reading.blocks)]() mutable {
                    if (!self || self->m_load != load)
                        return;
                    self->m_reading = false;
                    self->m_blocks = std::move(blocks);
                    self->m_address = url;
                    Q_EMIT self->documentChanged();
                    Q_EMIT self->loadingChanged();
                },
                Qt::QueuedConnection);
        });
    });
    connect(m_fetch, &LegalFetch::failed, this, [this] {
        m_reading = false;
        m_blocks.clear();
        m_address.clear();
        Q_EMIT documentChanged();
        Q_EMIT loadingChanged();
    });
}

LegalPageModel::~LegalPageModel() = default;

QVariantList LegalPageModel::blocks() const
{
    QVariantList out;
    for (const LegalBlock &b : m_blocks) {
        QVariantList links;
        for (const LegalLink &l : b.links)
            links << QVariantMap{{QStringLiteral("text"), l.text}};
        out << QVariantMap{{QStringLiteral("kind"), kindName(b.kind)},
                           {QStringLiteral("level"), b.level},
                           {QStringLiteral("text"), b.text},
                           {QStringLiteral("links"), links}};
    }
    return out;
}

bool LegalPageModel::loading() const
{
    return m_reading;
}

void LegalPageModel::choose(const QString &page)
{
    if (page != QLatin1String("privacy") && page != QLatin1String("terms"))
        return;
    const QUrl url = m_site.document(page, m_english);
    if (page != m_page) {
        m_page = page;
        Q_EMIT pageChanged();
    }
    if (url != m_wanted || (!m_reading && m_address != url))
        load(url);
}

void LegalPageModel::follow(int block, int link)
{
    if (block < 0 || block >= m_blocks.size() || link < 0 || link >= m_blocks[block].links.size())
        return;
    const QUrl url = m_blocks[block].links[link].url;
    switch (legalStep(m_site, url, LegalNavigation::Link)) {
    case LegalStep::Show:
        load(url);
        break;
    case LegalStep::OpenOutside:
        if (openOutside)
            openOutside(url);
        break;
    case LegalStep::Ignore:
        break;
    }
}

void LegalPageModel::load(const QUrl &url)
{
    m_wanted = url;
    ++m_load;
    m_reading = true;
    m_fetch->get(url);
    Q_EMIT loadingChanged();
}

} // namespace dunmar

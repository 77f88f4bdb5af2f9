#include "mascot/ProjectKind.h"


namespace dunmar::projectkind {

namespace {

const std::array<const char *, 8> rawNames{"design", "development", "marketing", "sales",
                                          "hiring", "finance",     "content",   "general"};

QStringList words(std::initializer_list<const char16_t *> list)
{
    QStringList out;
    out.reserve(qsizetype(list.size()));
    for (const char16_t *w : list)
        out << QString::fromUtf16(w);
    return out;
}

} // namespace

QString rawName(ProjectKind kind)
{
    return QString::fromLatin1(rawNames[size_t(kind)]);
}

std::optional<ProjectKind> fromRaw(const QString &raw)
{
    for (ProjectKind k : allProjectKinds)
        if (raw == QLatin1String(rawNames[size_t(k)]))
            return k;
    return std::nullopt;
}

const QHash<QString, ProjectKind> &iconKinds()
{
    static const QHash<QString, ProjectKind> table{
        {QStringLiteral("paintpalette"), ProjectKind::Design},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"), ProjectKind::Development},
        {QStringLiteral("megaphone"), ProjectKind::Marketing},
        {QStringLiteral("chart.line.uptrend.xyaxis"), ProjectKind::Sales},
        {QStringLiteral("person.badge.plus"), ProjectKind::Hiring},
    };
    return table;
}

const std::array<std::pair<ProjectKind, QStringList>, 7> &titleKeywords()
{
    static const std::array<std::pair<ProjectKind, QStringList>, 7> table{{
        {ProjectKind::Design,
         words({u"дизайн", u"design", u"макет", u"figma", u"фигма", u"логотип", u"logo", u"бренд", u"brand",
                u"иллюстр", u"illustr", u"ui", u"ux", u"mockup", u"типограф", u"typograph"})},
        {ProjectKind::Marketing,
         words({u"маркетинг", u"маркетолог", u"marketing", u"marketer", u"реклам", u"advert", u"ads", u"smm",
                u"seo", u"продвиж", u"promo", u"промо", u"кампани", u"campaign", u"таргет", u"target", u"pr",
                u"пиар"})},
        {ProjectKind::Hiring,
         words({u"hr", u"найм", u"наем", u"кадр", u"ваканс", u"vacanc", u"hiring", u"hire", u"recruit",
                u"рекрут", u"собеседов", u"interview", u"персонал", u"сотрудник", u"onboard", u"онборд"})},
        {ProjectKind::Finance,
         words({u"финанс", u"financ", u"бухгал", u"accounting", u"бюджет", u"budget", u"налог", u"tax",
                u"taxes", u"деньг", u"money", u"расход", u"expense", u"доход", u"income", u"invoice",
                u"инвест", u"invest", u"зарплат", u"salary", u"payroll", u"банк", u"bank", u"отчетност"})},
        {ProjectKind::Content,
         words({u"контент", u"content", u"текст", u"text", u"блог", u"blog", u"стать", u"article", u"посты",
                u"постов", u"posts", u"редакц", u"editor", u"копирайт", u"copywrit", u"рассылк",
                u"newsletter", u"сценари", u"книг", u"book", u"writing", u"write", u"писат", u"youtube",
                u"ютуб", u"подкаст", u"podcast"})},
        {ProjectKind::Sales,
         words({u"продаж", u"продат", u"sales", u"sale", u"sell", u"клиент", u"client", u"customer",
                u"покупател", u"crm", u"лид", u"лиды", u"лидов", u"leads", u"сделк", u"deal", u"deals",
                u"магазин", u"shop", u"store", u"маркетплейс", u"marketplace", u"ozon", u"озон",
                u"wildberries", u"вайлдберриз", u"заказчик"})},
        {ProjectKind::Development,
         words({u"разработ", u"develop", u"dev", u"devops", u"код", u"кода", u"коду", u"кодом", u"code",
                u"coding", u"программ", u"program", u"сайт", u"site", u"website", u"web", u"веб", u"app",
                u"apps", u"приложен", u"application", u"backend", u"бэкенд", u"бекенд", u"frontend",
                u"фронтенд", u"api", u"ios", u"android", u"андроид", u"бот", u"бота", u"боты", u"ботов",
                u"ботом", u"bot", u"bots", u"баг", u"баги", u"багов", u"bug", u"bugs", u"релиз", u"release",
                u"спринт", u"sprint", u"github", u"git", u"sql", u"python", u"swift", u"server", u"сервер"})},
    }};
    return table;
}

QStringList titleWords(const QString &title)
{
    QString folded = title.toLower();
    folded.replace(QChar(u'ё'), QChar(u'е'));
    QStringList out;
    QString word;
    for (const char32_t c : folded.toUcs4()) {
        if (QChar::isLetterOrNumber(c)) {
            word += QStringView(QChar::fromUcs4(c));
        } else if (!word.isEmpty()) {
            out << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        out << word;
    return out;
}

ProjectKind fromTitle(const QString &title)
{
    const QStringList found = titleWords(title);
    if (found.isEmpty())
        return ProjectKind::General;
    for (const auto &[kind, keywords] : titleKeywords())
        for (const QString &keyword : keywords) {
            // The keywords are all one code unit a letter.
            const bool prefix = keyword.size() > 3;
            for (const QString &w : found)
                if (prefix ? w.startsWith(keyword) : w == keyword)
                    return kind;
        }
    return ProjectKind::General;
}

ProjectKind ofBoard(const QString &icon, const QString &title)
{
    const auto hit = iconKinds().constFind(icon);
    return hit != iconKinds().constEnd() ? *hit : fromTitle(title);
}

} // namespace dunmar::projectkind

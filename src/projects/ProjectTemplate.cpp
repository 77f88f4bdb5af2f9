#include "projects/ProjectTemplate.h"

#include "kit/UiText.h"

namespace dunmar {

namespace {

QStringList texts(std::initializer_list<const char *> sources)
{
    QStringList out;
    for (const char *s : sources)
        out << uiText(s);
    return out;
}

QList<ProjectTemplate> build()
{
    return {
        {QStringLiteral("dev"), uiText("Разработка"), QStringLiteral("chevron.left.forwardslash.chevron.right"), 0x6FB4F5,
         texts({"Бэклог", "В работе", "Ревью", "Готово"}),
         texts({"Описать задачу", "Сделать первую версию", "Проверить и выложить"})},
        {QStringLiteral("design"), uiText("Дизайн"), QStringLiteral("paintpalette"), 0xF28FB0,
         texts({"Идеи", "Макет", "Согласование", "Готово"}),
         texts({"Собрать референсы", "Сделать макет", "Показать заказчику"})},
        {QStringLiteral("sales"), uiText("Продажи"), QStringLiteral("chart.line.uptrend.xyaxis"), 0x5FD4A4,
         texts({"Лид", "Переговоры", "Счёт", "Оплачено"}), texts({"Позвонить клиенту", "Отправить предложение"})},
        {QStringLiteral("marketing"), uiText("Маркетинг"), QStringLiteral("megaphone"), 0xF2B544,
         texts({"Идеи", "Готовим", "Запущено", "Итоги"}), texts({"План контента на неделю", "Запустить рекламу"})},
        {QStringLiteral("hiring"), uiText("Найм"), QStringLiteral("person.badge.plus"), 0x9184D9,
         texts({"Отклики", "Собеседование", "Оффер", "Вышел"}), texts({"Разместить вакансию"})},
        {QStringLiteral("blank"), uiText("Свой"), QStringLiteral("square.grid.2x2"), 0x9184D9,
         texts({"Надо", "В работе", "Готово"}), {}},
    };
}

} // namespace

const QList<ProjectTemplate> &ProjectTemplate::all()
{
    static const QList<ProjectTemplate> list = build();
    return list;
}

const ProjectTemplate &ProjectTemplate::byId(const QString &id)
{
    for (const ProjectTemplate &t : all())
        if (t.id == id)
            return t;
    return all().front();
}

} // namespace dunmar

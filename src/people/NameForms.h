#pragma once

#include <QString>

#include <optional>

namespace dunmar {

// The genitive of a person's name, as "у" and "от" take it: "Марина" →
// "Марины", "Олег Петров" → "Олега Петрова", "Анна Сергеевна" → "Анны
// Сергеевны". Read from the endings of Russian first names, patronymics and
// surnames; none where they do not tell the form (another alphabet, a first
// name in "ь", a surname of no Russian pattern, first name and surname of
// different genders).
std::optional<QString> genitiveName(const QString &name);

// A phrase whose %1 is a name after a preposition that takes the genitive
// ("Проверить у %1: %2"): with the name in that case, or, where its form is
// not known, `plain` ("Проверить: %1 — %2") with the name as it is. An English
// interface takes the phrase's translation with the name unchanged. `second`
// fills %2 of either.
QString phraseWithGenitive(const char *phrase, const char *plain, const QString &name,
                           const std::optional<QString> &second = std::nullopt);

} // namespace dunmar

#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace dunmar {

// A rule-based tagger of personal and organisation names in plain text.
// A run of capitalised words (separated by spaces only) is a person when it
// does not open a sentence, is not all capitals and holds no word of the stop
// list (weekdays, months, "Человек", "Компания"); a sentence's first word is
// left out of the run that follows it. A name after ООО, АО, ПАО or ИП, or
// before Inc, LLC, Ltd or GmbH, is an organisation; a quoted name is taken
// with its quotes.
struct TaggedName {
    enum class Kind { Person, Organization };
    Kind kind = Kind::Person;
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const TaggedName &) const = default;
};

// The tagged ranges in text order, never overlapping.
QList<TaggedName> tagNames(QStringView text);

} // namespace dunmar

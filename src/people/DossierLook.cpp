#include "people/DossierLook.h"

#include "kit/UiText.h"
#include "people/Phone.h"

#include <QStringList>

namespace dunmar::DossierLook {

bool isLinked(const Person &person)
{
    return person.account && !person.account->isEmpty();
}

Status status(const Person &person, bool compact, const std::optional<QString> &cachedNick)
{
    Status s;
    s.fontSize = compact ? 11.5 : 12.5;
    s.linked = isLinked(person);
    if (!s.linked) {
        s.text = compact ? uiText("не в Дунмаре") : uiText("не в Дунмаре · пригласить");
        return s;
    }
    s.text = uiText("в Дунмаре");
    if (person.nick)
        s.nick = person.nick;
    else if (cachedNick && !cachedNick->isEmpty())
        s.nick = cachedNick;
    return s;
}

Avatar avatar(const Person &person, double size)
{
    Avatar a;
    a.accountAvatar = person.account.has_value();
    a.appBadge = a.accountAvatar;
    a.dueDot = person.isFollowUpDue();
    if (!a.accountAvatar)
        a.monogram = person.initials();
    a.dotSize = 0.24 * size;
    a.badgeSize = 0.32 * size;
    a.badgeShift = 0.04 * size;
    a.monogramFontSize = 0.36 * size;
    return a;
}

ContactRow contactRow(const Person::AttachedContact &contact)
{
    ContactRow row;
    row.title = contact.name.isEmpty() ? uiText("Контакт") : contact.name;
    QStringList parts;
    if (contact.phone && !contact.phone->isEmpty())
        parts << formatPhone(*contact.phone);
    if (contact.email && !contact.email->isEmpty())
        parts << *contact.email;
    row.details = parts.join(QStringLiteral(" · "));
    return row;
}

} // namespace dunmar::DossierLook

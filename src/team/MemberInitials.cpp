#include "team/MemberInitials.h"

#include "platform/Graphemes.h"

namespace dunmar {

QString memberInitial(const QString &name)
{
    return leftGraphemes(name, 1).toUpper();
}

} // namespace dunmar

#include "people/PhoneLink.h"

#include "platform/PhoneLinks.h"

namespace dunmar {

void openPhoneLink(const QUrl &url)
{
    // The opener logs a link that does not open.
    PhoneLinkOpener::shared()->open(url, [](bool) {});
}

} // namespace dunmar

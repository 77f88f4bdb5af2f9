#pragma once

#include <QUrl>

namespace dunmar {

// Hands a tel: or sms: link to the phone-link opener; a link that does not
// open is logged and nothing is shown.
void openPhoneLink(const QUrl &url);

} // namespace dunmar

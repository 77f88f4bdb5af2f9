#pragma once

#include <QString>

// What kind of file an attachment is, from its name alone: the name comes
// from a peer, so it never decides more than a preview.
namespace dunmar::chatmedia {

// The MIME type of a file name's extension; "application/octet-stream" when
// the name has none or it is unknown.
QString contentTypeForName(const QString &name);

} // namespace dunmar::chatmedia

#pragma once

#include <QString>

// What kind of file an attachment is, from its name alone: the name comes
// from a peer, so it never decides more than a preview.
namespace dunmar::chatmedia {

// The MIME type of a file name's extension; "application/octet-stream" when
// the name has none or it is unknown.
QString contentTypeForName(const QString &name);

// Whether a MIME type is, or inherits from, a type that runs: executables,
// scripts, desktop entries, shared libraries, installers. Unknown types
// ("application/octet-stream" itself) count as programs too.
bool isProgramType(const QString &mimeType);
// isProgramType of the name's content type.
bool isProgramName(const QString &name);

// Which of the program's own previews shows a file of this type.
enum class PreviewKind { None, Image, Pdf, Audio, Video, Text };
// Tested in that order: image, PDF, audio, video, plain text (which takes
// every type inheriting "text/plain", scripts included: shown, never run).
PreviewKind previewKindForType(const QString &mimeType);

} // namespace dunmar::chatmedia

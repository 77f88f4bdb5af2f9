#include "FuzzTargets.h"

#include "platform/hub/ModelHub.h"

namespace dunmar::fuzz {

// A hub's answer: as a file list, every kept path stays inside the folder
// with a size from 0 to 1 TiB, and a refused list keeps nothing; as an error
// answer's body, its message is one short line of the kept bytes.
int hubListing(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const HubListing listing = hub::parseListing(body);
    if (listing.outcome != HubListing::Outcome::Listed)
        FUZZ_CHECK(listing.files.isEmpty());
    for (const HubEntry &entry : listing.files) {
        FUZZ_CHECK(hub::isSafeRelativePath(entry.path));
        FUZZ_CHECK(entry.size >= 0 && entry.size <= hub::maxFileBytes);
        FUZZ_CHECK(hub::destinationPath(QStringLiteral("/var/empty/lite"), entry.path).startsWith(QStringLiteral("/var/empty/lite/")));
        FUZZ_CHECK(entry.sha256.isEmpty() || entry.sha256.size() == 64);
        FUZZ_CHECK(entry.blobId.isEmpty() || entry.blobId.size() == 40);
    }

    const QString message = hub::errorMessage(body);
    FUZZ_CHECK(message.size() <= 201);
    FUZZ_CHECK(message == message.simplified());
    for (const QChar c : message)
        FUZZ_CHECK(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format);
    FUZZ_CHECK(message == hub::errorMessage(body.left(hub::errorBodyBytes)));
    return listing.outcome == HubListing::Outcome::Listed || !message.isEmpty() ? 1 : 0;
}

} // namespace dunmar::fuzz

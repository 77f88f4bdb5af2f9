#pragma once

#include <cstddef>
#include <cstdint>

// Readers of outside data driven by raw bytes. Each entry feeds its bytes to
// the real reader and checks what decodes; a broken check aborts with a line
// naming it, so the seeded test and the libFuzzer programs both stop there.
// The result is 1 when the bytes decoded and reached the checks, else 0.
namespace dunmar::fuzz {

int safetensorsHeader(const std::uint8_t *data, std::size_t size);
int tokenizerJson(const std::uint8_t *data, std::size_t size);
int jsonList(const std::uint8_t *data, std::size_t size);
int boardMerge(const std::uint8_t *data, std::size_t size);
int vcard(const std::uint8_t *data, std::size_t size);
int meetingFile(const std::uint8_t *data, std::size_t size);
int chatImage(const std::uint8_t *data, std::size_t size);
int chatSealedFile(const std::uint8_t *data, std::size_t size);
int hubListing(const std::uint8_t *data, std::size_t size);

[[noreturn]] void checkFailed(const char *what, const char *file, int line);

} // namespace dunmar::fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? void() : ::dunmar::fuzz::checkFailed(#condition, __FILE__, __LINE__))

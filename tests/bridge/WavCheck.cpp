#include "WavCheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dunmar::test {
namespace {
uint32_t le32(const QByteArray &b, int at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + i]);
    return v;
}
uint16_t le16(const QByteArray &b, int at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }
}

WavRead readWav(const QByteArray &b)
{
    WavRead out;
    if (b.size() < 44 || !b.startsWith("RIFF") || b.mid(8, 8) != "WAVEfmt " || b.mid(36, 4) != "data")
        return out;
    const uint32_t data = le32(b, 40);
    out.valid = le32(b, 4) == 36 + data && le32(b, 16) == 16 && le16(b, 20) == 1 && le16(b, 22) == 1
        && le32(b, 24) == 16000 && le32(b, 28) == 32000 && le16(b, 32) == 2 && le16(b, 34) == 16
        && qsizetype(data) == b.size() - 44;
    // Never past the bytes there are, whatever the header says.
    out.samples.resize(int(std::min<qsizetype>(data, b.size() - 44) / 2));
    if (!out.samples.empty())
        std::memcpy(out.samples.data(), b.constData() + 44, out.samples.size() * 2);
    return out;
}

double rms(const int16_t *p, int n)
{
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += double(p[i]) * p[i];
    return n > 0 ? std::sqrt(sum / n) : 0;
}

double zeroCrossingHz(const int16_t *p, int n)
{
    int crossings = 0;
    for (int i = 1; i < n; ++i)
        if ((p[i - 1] < 0) != (p[i] < 0))
            ++crossings;
    return crossings / 2.0 / (n / 16000.0);
}

} // namespace dunmar::test

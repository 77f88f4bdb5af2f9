#include "FuzzTargets.h"

#include "platform/nn/Error.h"
#include "platform/nn/SafeTensors.h"

#include <algorithm>
#include <vector>

namespace dunmar::fuzz {

// The header of a tensor file: every tensor it accepts has a known dtype, at
// most eight dimensions, a byte count that matches its shape, and bytes inside
// the data part that no other tensor shares.
int safetensorsHeader(const std::uint8_t *data, std::size_t size)
{
    nn::TensorIndex index;
    try {
        index = nn::parseSafeTensors(data, size, "fuzz");
    } catch (const nn::Error &) {
        return 0;
    }
    FUZZ_CHECK(size >= 8);
    std::uint64_t headerSize = 0;
    for (int i = 7; i >= 0; --i)
        headerSize = (headerSize << 8) | data[i];
    const std::uint8_t *payload = data + 8 + headerSize;
    const std::uint8_t *end = data + size;
    std::vector<std::pair<const std::uint8_t *, const std::uint8_t *>> ranges;
    for (const auto &[name, t] : index.tensors) {
        FUZZ_CHECK(t.name == name);
        FUZZ_CHECK(name != "__metadata__");
        FUZZ_CHECK(nn::dtypeSize(t.dtype) > 0);
        FUZZ_CHECK(t.shape.size() <= 8);
        std::uint64_t elements = 1;
        for (std::int64_t d : t.shape) {
            FUZZ_CHECK(d >= 0);
            elements *= std::uint64_t(d);
        }
        FUZZ_CHECK(elements * nn::dtypeSize(t.dtype) == t.bytes);
        FUZZ_CHECK(std::uint64_t(t.elements()) == elements);
        FUZZ_CHECK(t.data >= payload && t.data <= end && t.bytes <= std::size_t(end - t.data));
        ranges.push_back({t.data, t.data + t.bytes});
    }
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i)
        FUZZ_CHECK(ranges[i].first >= ranges[i - 1].second);
    return 1;
}

} // namespace dunmar::fuzz

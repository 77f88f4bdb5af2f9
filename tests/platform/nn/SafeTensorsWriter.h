#pragma once

#include "platform/nn/SafeTensors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dunmar::nn::test {

// Builds a safetensors image in the published layout: an 8-byte little-endian
// header length, the JSON header, then the tensor bytes in insertion order.
class SafeTensorsWriter
{
public:
    void add(const std::string &name, DType dtype, std::vector<std::int64_t> shape,
             std::vector<std::uint8_t> bytes);
    void addF32(const std::string &name, std::vector<std::int64_t> shape, const std::vector<float> &values);
    void addBf16(const std::string &name, std::vector<std::int64_t> shape, const std::vector<float> &values);
    void addU32(const std::string &name, std::vector<std::int64_t> shape, const std::vector<std::uint32_t> &values);

    std::string header() const;
    std::vector<std::uint8_t> image() const;
    void write(const std::string &path) const;
    std::size_t tensorCount() const { return m_entries.size(); }

private:
    struct Entry { std::string name; DType dtype; std::vector<std::int64_t> shape; std::vector<std::uint8_t> bytes; };
    std::vector<Entry> m_entries;
};

std::vector<std::uint8_t> imageWithHeader(const std::string &header, const std::vector<std::uint8_t> &payload);

} // namespace dunmar::nn::test

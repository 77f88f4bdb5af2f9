#include "SafeTensorsWriter.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace dunmar::nn::test {

void SafeTensorsWriter::add(const std::string &name, DType dtype, std::vector<std::int64_t> shape,
                            std::vector<std::uint8_t> bytes)
{
    m_entries.push_back({name, dtype, std::move(shape), std::move(bytes)});
}

void SafeTensorsWriter::addF32(const std::string &name, std::vector<std::int64_t> shape,
                               const std::vector<float> &values)
{
    std::vector<std::uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    add(name, DType::F32, std::move(shape), std::move(bytes));
}

void SafeTensorsWriter::addBf16(const std::string &name, std::vector<std::int64_t> shape,
                                const std::vector<float> &values)
{
    std::vector<std::uint8_t> bytes(values.size() * 2);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::uint16_t b = floatToBf16(values[i]);
        bytes[2 * i] = std::uint8_t(b & 0xff);
        bytes[2 * i + 1] = std::uint8_t(b >> 8);
    }
    add(name, DType::BF16, std::move(shape), std::move(bytes));
}

void SafeTensorsWriter::addU32(const std::string &name, std::vector<std::int64_t> shape,
                               const std::vector<std::uint32_t> &values)
{
    std::vector<std::uint8_t> bytes(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i)
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + std::size_t(b)] = std::uint8_t(values[i] >> (8 * b));
    add(name, DType::U32, std::move(shape), std::move(bytes));
}

std::string SafeTensorsWriter::header() const
{
    std::string h = "{\"__metadata__\":{\"format\":\"mlx\"}";
    std::size_t offset = 0;
    for (const auto &e : m_entries) {
        h += ",\"" + e.name + "\":{\"dtype\":\"" + dtypeName(e.dtype) + "\",\"shape\":[";
        for (std::size_t i = 0; i < e.shape.size(); ++i)
            h += (i ? "," : "") + std::to_string(e.shape[i]);
        h += "],\"data_offsets\":[" + std::to_string(offset) + "," + std::to_string(offset + e.bytes.size()) + "]}";
        offset += e.bytes.size();
    }
    return h + "}";
}

std::vector<std::uint8_t> imageWithHeader(const std::string &header, const std::vector<std::uint8_t> &payload)
{
    std::string padded = header;
    while ((8 + padded.size()) % 8 != 0)
        padded += ' ';
    std::vector<std::uint8_t> out(8);
    const std::uint64_t n = padded.size();
    for (int i = 0; i < 8; ++i)
        out[std::size_t(i)] = std::uint8_t(n >> (8 * i));
    out.insert(out.end(), padded.begin(), padded.end());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<std::uint8_t> SafeTensorsWriter::image() const
{
    std::vector<std::uint8_t> payload;
    for (const auto &e : m_entries)
        payload.insert(payload.end(), e.bytes.begin(), e.bytes.end());
    return imageWithHeader(header(), payload);
}

void SafeTensorsWriter::write(const std::string &path) const
{
    const auto bytes = image();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace dunmar::nn::test

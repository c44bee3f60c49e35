// A stored ZIP writer and a BMP writer, enough for the archives and pictures the stand-in serves.
#include "files.h"

namespace {

void put16(std::string &out, unsigned value) {
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}
// Low half first, so 0x04034b50 comes out as the bytes 50 4b 03 04.
void put32(std::string &out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

} // namespace

std::uint32_t crc32(const std::string &data) {
    static std::uint32_t table[256] = {};
    if (table[1] == 0)
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    // Starting from all ones and inverting at the end is part of the CRC that ZIP expects. Empty
    // data gives 0, and "123456789" gives 0xCBF43926.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : data)
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// One pass writes each local header with its content to `out` and the matching directory record to
// `central`, which is appended last. There is no ZIP64: name lengths and the entry count must fit
// 16 bits, sizes and offsets 32.
std::string makeZip(const std::vector<std::pair<std::string, std::string>> &entries) {
    std::string out, central;
    // Years count from 1980, so 46 is 2026. The fixed date makes equal entries give equal bytes.
    const unsigned dosTime = 0, dosDate = (46u << 9) | (1u << 5) | 1u; // 2026-01-01 00:00
    for (const auto &[name, content] : entries) {
        // Taken before the header is written, as the directory must point at its start. After a
        // first entry with a 5-byte name and 10 bytes of content, the second starts at 30 + 5 + 10
        // = 45.
        const std::uint32_t offset = std::uint32_t(out.size());
        const std::uint32_t crc = crc32(content);
        const bool folder = !name.empty() && name.back() == '/';
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0x0800); // names are UTF-8
        put16(out, 0);      // stored
        put16(out, dosTime);
        put16(out, dosDate);
        put32(out, crc);
        put32(out, std::uint32_t(content.size()));
        put32(out, std::uint32_t(content.size()));
        put16(out, unsigned(name.size()));
        put16(out, 0);
        out += name;
        out += content;

        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        put16(central, 0x0800);
        put16(central, 0);
        put16(central, dosTime);
        put16(central, dosDate);
        put32(central, crc);
        put32(central, std::uint32_t(content.size()));
        put32(central, std::uint32_t(content.size()));
        put16(central, unsigned(name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        // 0x10 is the DOS directory attribute.
        put32(central, folder ? 0x10 : 0);
        put32(central, offset);
        central += name;
    }
    const std::uint32_t centralAt = std::uint32_t(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, unsigned(entries.size()));
    put16(out, unsigned(entries.size()));
    put32(out, std::uint32_t(central.size()));
    put32(out, centralAt);
    put16(out, 0);
    return out;
}

std::string makeGradientBmp(int width, int height, std::uint32_t from, std::uint32_t to) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 and takes 16.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixels = std::uint32_t(rowBytes * height);
    std::string out = "BM";
    put32(out, 54 + pixels);
    put32(out, 0);
    // Pixels start after a 14-byte file header and a 40-byte info header.
    put32(out, 54);
    put32(out, 40);
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, pixels);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    const auto channel = [](std::uint32_t colour, int shift) { return int((colour >> shift) & 0xff); };
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            // Runs from 0 at the left edge to 1 at the right; a single column takes the first
            // colour and avoids dividing by zero.
            const double t = width > 1 ? double(x) / (width - 1) : 0;
            for (const int shift : {0, 8, 16}) // blue, green, red
                row += char(int(channel(from, shift) + t * (channel(to, shift) - channel(from, shift))));
        }
        row.resize(size_t(rowBytes), '\0');
        out += row;
    }
    return out;
}

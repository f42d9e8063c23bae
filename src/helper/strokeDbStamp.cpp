// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/strokeDbStamp.h"

#include <zlib.h>

#include <cstdio>

namespace rariro {

std::string StampStrokeDatabase(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) return "cannot open " + path + " to stamp its checksum";
    std::string bytes;
    char chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    if (std::ferror(f) || bytes.size() < kStrokeDbHeaderSize) {
        std::fclose(f);
        return "cannot read " + path + " to stamp its checksum";
    }
    const std::string mark(reinterpret_cast<const char*>(kStrokeDbMark), 4);
    bytes.replace(kStrokeDbApplicationIdAt, 4, mark);
    bytes.replace(kStrokeDbUserVersionAt, 4, std::string(4, '\0'));
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                            static_cast<uInt>(bytes.size()));
    const unsigned char stamp[4] = {static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                                    static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)};
    const bool ok = std::fseek(f, static_cast<long>(kStrokeDbApplicationIdAt), SEEK_SET) == 0 &&
                    std::fwrite(mark.data(), 1, 4, f) == 4 &&
                    std::fseek(f, static_cast<long>(kStrokeDbUserVersionAt), SEEK_SET) == 0 &&
                    std::fwrite(stamp, 1, 4, f) == 4;
    if (std::fclose(f) != 0 || !ok) return "cannot stamp the checksum into " + path;
    return {};
}

}  // namespace rariro

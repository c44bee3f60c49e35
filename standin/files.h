// Binary files the stand-in makes itself: a ZIP archive (stored, no compression) for the update
// offer, and small gradient pictures for the placements.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Entries are (name, content); a name ending in "/" is a folder.
std::string makeZip(const std::vector<std::pair<std::string, std::string>> &entries);
// A 24-bit BMP of `width` x `height` shading from the first colour to the second (0xRRGGBB).
std::string makeGradientBmp(int width, int height, std::uint32_t from, std::uint32_t to);
std::uint32_t crc32(const std::string &data);

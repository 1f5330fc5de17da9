// A canvas's picture as a BMP file, made while it is written: the file is
// handed out a block at a time, so saving a picture near the drawing's pixel
// limit costs a block of memory beside the canvas, never a second copy of it.
#pragma once
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "platform/files.h"

namespace ohm {

// The most bytes one call of `put` receives.
inline constexpr size_t bmp_block_bytes = size_t{1} << 20;

// The size of the BMP file of an image `width` x `height` at 24 bits a pixel:
// a 54-byte header, then each row padded to a multiple of 4 bytes.
std::uint64_t bmp_file_bytes(int width, int height);

// Hands `put` the BMP file of the image, byte for byte what QImage::save
// writes for it: the 14-byte file header and the 40-byte information header
// (the image's own resolution, in dots per metre), then the rows from the
// bottom up, 3 bytes a pixel (blue, green, red; alpha is dropped), each row
// padded with zeros to a multiple of 4 bytes. Takes the canvas's RGB32
// images (and ARGB32, whose alpha is dropped the same way); false, and
// nothing handed out, for an empty image, any other format or a file too
// large for the header's 32-bit size; false as soon as `put` fails.
bool write_bmp(const QImage& image, const WritePiece& put);

}  // namespace ohm

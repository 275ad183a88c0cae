#pragma once
// GIF87a writer: an image of one byte per pixel and its colour table,
// compacted to the distinct colours and LZW-compressed, written to an open
// stream from its current position. The stream stays the caller's.
#include <cstdio>
#include <span>

namespace broma {

// Results of WriteGIF.
inline constexpr int GIF_OK = 0;
inline constexpr int GIF_NO_STREAM = 1;     // "WriteGIF: file not open for writing"
inline constexpr int GIF_WRITE_FAILED = 2;  // the stream reported an error
inline constexpr int GIF_BAD_IMAGE = 3;     // no pixels, a side above 65535, a bad colour count

// Colour styles.
inline constexpr int kGifGrey = 1;
inline constexpr int kGifBlackWhite = 2;
inline constexpr int kGifFullColour = 3;

// pixels: width x height values, row after row; red, green, blue: at least
// ncolours entries (1-256). Nothing is written for GIF_NO_STREAM and
// GIF_BAD_IMAGE.
int WriteGIF(std::FILE* fp, std::span<const unsigned char> pixels, int width, int height,
             std::span<const unsigned char> red, std::span<const unsigned char> green,
             std::span<const unsigned char> blue, int ncolours, int style);

// The low 16 bits of value, low byte first.
void putword(int value, std::FILE* fp);

}  // namespace broma

#pragma once
// One ID3v1 record: 128 bytes in the 1.1 layout, and where its fields lie.

#include <array>
#include <cstddef>
#include <cstdint>

namespace sarvello {

using Id3v1Record = std::array<uint8_t, 128>;

// Offsets and lengths of the record's fields.
namespace id3v1 {
inline constexpr size_t TitleOffset = 3, TitleLength = 30;
inline constexpr size_t ArtistOffset = 33, ArtistLength = 30;
inline constexpr size_t AlbumOffset = 63, AlbumLength = 30;
inline constexpr size_t YearOffset = 93, YearLength = 4;
inline constexpr size_t CommentOffset = 97, CommentLength = 28;
inline constexpr size_t TrackMarkerOffset = 125;  // 0: byte 126 is a track number
inline constexpr size_t TrackOffset = 126;
inline constexpr size_t GenreOffset = 127;
inline constexpr uint8_t NoGenre = 255;
}  // namespace id3v1

}  // namespace sarvello

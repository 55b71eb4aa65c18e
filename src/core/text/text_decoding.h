#pragma once
// Bytes of a document file -> the UTF-8 text every reader takes. Files in other encodings come
// in at the edges (import, the command-line tool): UTF-16 and UTF-32 marked by a byte order
// mark, XML that names its encoding in its declaration, or an encoding the user names.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The encoding a byte order mark at the start of `bytes` stands for ("UTF-8", "UTF-16LE",
// "UTF-16BE", "UTF-32LE", "UTF-32BE"), or none.
[[nodiscard]] std::optional<std::string_view> byteOrderMarkEncoding(std::string_view bytes);

// The encoding an XML declaration at the start of `bytes` names (<?xml ... encoding="X"?>), or none.
[[nodiscard]] std::optional<std::string> xmlDeclaredEncoding(std::string_view bytes);

// `bytes` in `encoding` (any name the C library's iconv knows: ISO-8859-2, WINDOWS-1252, UTF-16,
// ...) as UTF-8, without a byte order mark. Throws FormatError for an unknown encoding and for
// bytes that are not text in it.
[[nodiscard]] std::string decodeText(std::string_view bytes, std::string_view encoding);

// "The text is not valid UTF-8 at line L, column C (byte 0xNN)" for the first bad byte of
// `bytes`, or none when they are UTF-8.
[[nodiscard]] std::optional<std::string> utf8Fault(std::string_view bytes);

// The encodings worth offering for `bytes` that are neither UTF-8 nor marked, likelier first:
// UTF-16 (in the byte order its zero bytes point to; only for an even length) and the Western
// single-byte encoding ("WINDOWS-1252", or "ISO-8859-1" when a byte is one Windows-1252 leaves
// undefined). UTF-16 comes first when zero bytes are common, as they are in UTF-16 Latin text.
[[nodiscard]] std::vector<std::string_view> likelyLegacyEncodings(std::string_view bytes);

// A document file's text: in `encoding` when one is given; else by its byte order mark; else,
// for XML, by the encoding its declaration names; else UTF-8 as it is (none is returned then:
// the caller keeps its bytes). Throws FormatError when the bytes are not text in that encoding,
// the UTF-8 message telling where the first bad byte is.
[[nodiscard]] std::optional<std::string> decodeDocument(std::string_view bytes, bool isXml,
                                                        std::optional<std::string_view> encoding = std::nullopt);

} // namespace quorvel

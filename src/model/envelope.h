// The cipher envelope around a document file: single DES in ECB mode (every
// 8-byte block on its own, no header, no chaining) over the data's length
// as a signed 32-bit little-endian number, the data, and zero bytes up to a
// multiple of 8. Empty data is an empty envelope.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ohm {

using DesKey = std::array<std::uint8_t, 8>;

// The password of experiment and drawing files.
inline constexpr std::string_view file_password = "xgohgtc";

// An 8-byte key, zero at first, with password byte i XORed into key byte
// i mod 8.
DesKey fold_password(std::string_view password);

// The key standard DES is given: the folded bytes with the bits of each byte
// mirrored, because the envelope takes key bits least significant first.
// The bits DES ignores as parity are thus the folded bytes' top bits.
DesKey envelope_key(std::string_view password);

// Standard DES in ECB mode over whole 8-byte blocks; a partial block at the
// end is dropped. Weak keys are used as they are.
std::string des_ecb_encrypt(const DesKey& key, std::string_view blocks);
std::string des_ecb_decrypt(const DesKey& key, std::string_view blocks);

// The largest data the length field can describe.
inline constexpr std::size_t envelope_max_data = 0x7FFFFFFF;

// Empty data, or data longer than envelope_max_data, gives the empty text.
std::string envelope_encrypt(std::string_view data, std::string_view password);

// The first block of an envelope, which holds the length field.
inline constexpr std::size_t envelope_head_size = 8;

// Whether an envelope of `size` bytes that begins with `head` can be whole:
// the size is a non-zero multiple of 8 and the length field in the head's
// first block fits it (more than 0, within the bytes after the field, and
// fewer than 8 bytes of padding). A file can thus be turned away from its
// first 8 bytes and its size, before the rest is read.
bool envelope_head_fits(std::string_view head, std::uint64_t size, std::string_view password);

// The data inside an envelope, or the empty text when the input is empty or
// its head does not fit its size (see envelope_head_fits). Nothing past the
// first block is deciphered for input that is turned away.
std::string envelope_decrypt(std::string_view data, std::string_view password);

}  // namespace ohm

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

// The data inside an envelope, or the empty text when the input is empty,
// not whole blocks, or its length field does not fit its size: a length of
// 0 or less, beyond the deciphered bytes, or with 8 or more padding bytes.
std::string envelope_decrypt(std::string_view data, std::string_view password);

}  // namespace ohm

#include "model/envelope.h"

#include <nettle/des.h>

#include <algorithm>
#include <optional>

namespace ohm {

namespace {

constexpr std::size_t block_size = DES_BLOCK_SIZE;
constexpr std::size_t length_size = 4;

std::uint8_t mirror_bits(std::uint8_t b) {
  std::uint8_t out = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (b & (1u << bit)) out |= static_cast<std::uint8_t>(0x80u >> bit);
  return out;
}

des_ctx key_schedule(const DesKey& key) {
  des_ctx ctx;
  // The return value only flags weak keys; the schedule is set up either way
  // and the envelope does not care about key strength.
  des_set_key(&ctx, key.data());
  return ctx;
}

std::size_t whole_blocks(std::size_t size) { return size / block_size * block_size; }

const std::uint8_t* bytes_of(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }
std::uint8_t* bytes_of(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }

}  // namespace

DesKey fold_password(std::string_view password) {
  DesKey key{};
  for (std::size_t i = 0; i < password.size(); ++i) key[i % 8] ^= static_cast<std::uint8_t>(password[i]);
  return key;
}

DesKey envelope_key(std::string_view password) {
  DesKey key = fold_password(password);
  for (auto& b : key) b = mirror_bits(b);
  return key;
}

std::string des_ecb_encrypt(const DesKey& key, std::string_view blocks) {
  const des_ctx ctx = key_schedule(key);
  std::string out(whole_blocks(blocks.size()), '\0');
  if (!out.empty()) des_encrypt(&ctx, out.size(), bytes_of(out), bytes_of(blocks));
  return out;
}

std::string des_ecb_decrypt(const DesKey& key, std::string_view blocks) {
  const des_ctx ctx = key_schedule(key);
  std::string out(whole_blocks(blocks.size()), '\0');
  if (!out.empty()) des_decrypt(&ctx, out.size(), bytes_of(out), bytes_of(blocks));
  return out;
}

std::string envelope_encrypt(std::string_view data, std::string_view password) {
  if (data.empty() || data.size() > envelope_max_data) return {};
  const std::size_t padded = (length_size + data.size() + block_size - 1) / block_size * block_size;
  std::string plain(padded, '\0');
  const auto length = static_cast<std::uint32_t>(data.size());
  for (std::size_t i = 0; i < length_size; ++i) plain[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  plain.replace(length_size, data.size(), data);
  return des_ecb_encrypt(envelope_key(password), plain);
}

namespace {

using Block = std::array<std::uint8_t, block_size>;

// The first block deciphered, or nothing when there is no whole block.
std::optional<Block> first_block(const des_ctx& ctx, std::string_view head) {
  if (head.size() < block_size) return std::nullopt;
  Block plain;
  des_decrypt(&ctx, block_size, plain.data(), bytes_of(head));
  return plain;
}

// The length field of an envelope of `size` bytes whose first block
// deciphers to `first`, or nothing when it does not fit that size.
std::optional<std::int64_t> fitting_length(const Block& first, std::uint64_t size) {
  // No length fits a size far past the 32-bit range; below it, the size and
  // the signed length compare in 64 bits, where no check can wrap.
  if (size == 0 || size % block_size != 0 || size > std::uint64_t{envelope_max_data} + 12) return std::nullopt;
  const auto n = static_cast<std::int64_t>(size);
  std::uint32_t raw = 0;
  for (std::size_t i = 0; i < length_size; ++i) raw |= static_cast<std::uint32_t>(first[i]) << (8 * i);
  const std::int64_t length = static_cast<std::int32_t>(raw);
  if (length <= 0 || length > n - static_cast<std::int64_t>(length_size) || n >= length + 12) return std::nullopt;
  return length;
}

}  // namespace

bool envelope_head_fits(std::string_view head, std::uint64_t size, std::string_view password) {
  const std::optional<Block> first = first_block(key_schedule(envelope_key(password)), head);
  return first && fitting_length(*first, size);
}

std::string envelope_decrypt(std::string_view data, std::string_view password) {
  const des_ctx ctx = key_schedule(envelope_key(password));
  const std::optional<Block> first = first_block(ctx, data);
  const std::optional<std::int64_t> length = first ? fitting_length(*first, data.size()) : std::nullopt;
  if (!length) return {};
  // Deciphered straight into place: the first block holds the data's first
  // four bytes, the blocks after it the rest; the padding is then cut off.
  std::string out(data.size() - length_size, '\0');
  std::copy(first->begin() + length_size, first->end(), bytes_of(out));
  des_decrypt(&ctx, data.size() - block_size, bytes_of(out) + length_size, bytes_of(data) + block_size);
  out.resize(static_cast<std::size_t>(*length));
  return out;
}

}  // namespace ohm

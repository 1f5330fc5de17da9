#include "model/envelope.h"

#include <nettle/des.h>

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

std::string envelope_decrypt(std::string_view data, std::string_view password) {
  const auto n = static_cast<std::int64_t>(data.size());
  if (n == 0 || n % static_cast<std::int64_t>(block_size) != 0) return {};
  const std::string plain = des_ecb_decrypt(envelope_key(password), data);
  std::uint32_t raw = 0;
  for (std::size_t i = 0; i < length_size; ++i) raw |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(plain[i])) << (8 * i);
  // Signed, and compared in 64 bits so that no length can wrap a check.
  const std::int64_t length = static_cast<std::int32_t>(raw);
  if (length <= 0 || length > n - 4 || n >= length + 12) return {};
  return plain.substr(length_size, static_cast<std::size_t>(length));
}

}  // namespace ohm

/*
 * Tests the envelope that seals document text. It is DES in ECB mode under a key derived from a
 * password. The plaintext is a 32-bit little-endian length, then the data, then zero padding to
 * whole 8-byte blocks. envelope_decrypt returns the data only where that length fits the size and
 * otherwise returns empty text. envelope_head_fits makes the same judgement from the first block
 * and the file size alone, so a file can be turned away before the rest is read.
 */
#include "model/envelope.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ohm {
namespace {

// Turns each pair of hex digits into one byte; an odd digit left at the end is dropped.
std::string from_hex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

// Upper-case digits, to match the expected strings.
std::string to_hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Takes the first key.size() bytes of the decoded hex.
DesKey key_of(std::string_view hex) {
  DesKey key{};
  const std::string bytes = from_hex(hex);
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(bytes[i]);
  return key;
}

// The bytes of v's two's-complement pattern, lowest first, as the length field is laid out. For
// example, le32(5) gives 05 00 00 00.
std::string le32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<char>(u & 255), static_cast<char>((u >> 8) & 255), static_cast<char>((u >> 16) & 255),
          static_cast<char>(u >> 24)};
}

// A fixed key, plaintext and ciphertext check the cipher itself in both directions.
TEST(Envelope, DesKnownAnswer) {
  const DesKey key = key_of("133457799BBCDFF1");
  const std::string cipher = des_ecb_encrypt(key, from_hex("0123456789ABCDEF"));
  EXPECT_EQ(to_hex(cipher), "85E813540F0AB405");
  EXPECT_EQ(to_hex(des_ecb_decrypt(key, cipher)), "0123456789ABCDEF");
  // Each block on its own: two equal blocks encipher alike.
  EXPECT_EQ(to_hex(des_ecb_encrypt(key, from_hex("0123456789ABCDEF0123456789ABCDEF"))),
            "85E813540F0AB40585E813540F0AB405");
}

// fold_password maps a password to eight bytes, and envelope_key derives the cipher key from them.
TEST(Envelope, FilePasswordKey) {
  EXPECT_EQ(fold_password(file_password), key_of("78676F6867746300"));
  EXPECT_EQ(envelope_key(file_password), key_of("1EE6F616E62EC600"));
  // Bytes past the eighth fold back onto the first.
  EXPECT_EQ(fold_password("abcdefghij"), key_of("0808636465666768"));
}

TEST(Envelope, LayoutAndSizes) {
  EXPECT_EQ(envelope_encrypt("", file_password), "");
  EXPECT_EQ(envelope_decrypt("", file_password), "");
  const std::string four = envelope_encrypt("abcd", file_password);
  const std::string five = envelope_encrypt("abcde", file_password);
  // Four length bytes plus four data bytes fill one block exactly. One more data byte needs a
  // second block, padded with seven zeros.
  EXPECT_EQ(four.size(), 8);
  EXPECT_EQ(five.size(), 16);
  const DesKey key = envelope_key(file_password);
  EXPECT_EQ(des_ecb_decrypt(key, four), le32(4) + "abcd");
  EXPECT_EQ(des_ecb_decrypt(key, five), le32(5) + "abcde" + std::string(7, '\0'));
  for (const std::string& data : {std::string("abcd"), std::string("abcde"), std::string("电源1■电源■"), std::string(3, '\0')})
    EXPECT_EQ(envelope_decrypt(envelope_encrypt(data, file_password), file_password), data);
}

// A file is accepted only where the size is a whole number of blocks, at least 8, and the length L
// is at least 1 with size − 8 < 4 + L ≤ size. For example, length 5 needs 9 bytes, so only size 16
// fits, while length 4 fits 8 but not 16.
TEST(Envelope, LengthFieldMustFitTheSize) {
  struct Case {
    const char* what;
    std::int64_t length;
    size_t size;  // bytes of plaintext, enciphered as they are
    bool accepted;
  };
  const Case cases[] = {
      {"no padding", 4, 8, true},
      {"seven padding bytes", 5, 16, true},
      {"zero length", 0, 8, false},
      {"negative length", -1, 8, false},
      {"most negative length", INT32_MIN, 8, false},
      {"longer than the data", 5, 8, false},
      {"eight padding bytes", 4, 16, false},
      {"largest length", INT32_MAX, 16, false},
      {"size not whole blocks", 4, 9, false},
      {"size below one block", 2, 6, false},
  };
  const DesKey key = envelope_key(file_password);
  for (const auto& c : cases) {
    std::string plain = le32(static_cast<std::int32_t>(c.length));
    // Every byte after the length field is 'x', so an accepted file must yield exactly length
    // 'x's.
    plain.resize(c.size, 'x');
    // Only whole blocks are enciphered; a partial tail stays as it is.
    std::string file = des_ecb_encrypt(key, plain);
    file += plain.substr(file.size());
    const std::string data = envelope_decrypt(file, file_password);
    if (c.accepted) EXPECT_EQ(data, std::string(static_cast<size_t>(c.length), 'x')) << c.what;
    else EXPECT_EQ(data, "") << c.what;
    // The first block and the size alone decide it.
    EXPECT_EQ(envelope_head_fits(file.substr(0, 8), file.size(), file_password), c.accepted) << c.what;
  }
}

// A file is judged on its first block and its size before the rest is
// read: sizes far past anything read, and past the 32-bit range.
TEST(Envelope, HeadAgainstTheSizeOfTheFile) {
  struct Case {
    const char* what;
    std::int64_t length;
    std::uint64_t size;
    bool fits;
  };
  // Sizes are 64-bit so that files beyond 4 GiB can be judged. For INT32_MAX, 4 + L needs 2^31 + 3
  // bytes, so 2^31 + 8 fits and 2^31 + 16 does not.
  const Case cases[] = {
      {"one block", 4, 8, true},
      {"length up to the last byte", 12, 16, true},
      {"seven padding bytes", 5, 16, true},
      {"a large document", 45'000'000, 45'000'008, true},
      {"largest length, its own size", INT32_MAX, 2'147'483'656ULL, true},
      {"length past the size", 13, 16, false},
      {"eight padding bytes", 4, 16, false},
      {"length far past the size", 45'000'000, 64, false},
      {"small length, large file", 8, 256ULL << 20, false},
      {"zero length", 0, 8, false},
      {"negative length", -8, 8, false},
      {"most negative length", INT32_MIN, 8, false},
      {"size not whole blocks", 4, 12, false},
      {"size not whole blocks, length fits", 6, 11, false},
      {"no size", 4, 0, false},
      {"largest length, a block too many", INT32_MAX, 2'147'483'664ULL, false},
      {"size past 32 bits", 4, 1ULL << 40, false},
      {"largest size", INT32_MAX, UINT64_MAX - 7, false},
  };
  const DesKey key = envelope_key(file_password);
  for (const Case& c : cases) {
    // The head is the length field plus four bytes of data, enciphered as one block.
    const std::string head = des_ecb_encrypt(key, le32(static_cast<std::int32_t>(c.length)) + "abcd");
    EXPECT_EQ(envelope_head_fits(head, c.size, file_password), c.fits) << c.what;
    // Only the first block counts; fewer bytes are no head.
    EXPECT_EQ(envelope_head_fits(head + "more", c.size, file_password), c.fits) << c.what;
    EXPECT_FALSE(envelope_head_fits(head.substr(0, 7), c.size, file_password)) << c.what;
  }
  // Eight zero bytes, the start of a file of zeros, fit no size of such a file.
  for (std::uint64_t size : {8ULL, 64ULL << 20, 256ULL << 20})
    EXPECT_FALSE(envelope_head_fits(std::string(8, '\0'), size, file_password)) << size;
  // A head sealed under file_password does not fit under another password.
  EXPECT_FALSE(envelope_head_fits(des_ecb_encrypt(key, le32(4) + "abcd"), 8, "another"));
}

// Opening with another password gives empty text rather than garbled bytes.
TEST(Envelope, WrongPasswordGivesNothing) {
  const std::string sealed = envelope_encrypt("电源1■电源■0■", file_password);
  EXPECT_EQ(envelope_decrypt(sealed, "another"), "");
}

}  // namespace
}  // namespace ohm

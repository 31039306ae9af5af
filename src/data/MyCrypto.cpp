/*
 * Encrypts save text and decrypts it again. Encrypt takes the passphrase from hash(), turns it
 * into a key with KeyOf, runs the cipher and wraps the bytes in Base64; Decrypt goes the same way
 * backwards, so both need the same passphrase. A passphrase set with SetHash is kept in one string
 * for the process and comes before the build setting. Bad input is reported with the two save
 * exceptions, a failure of the crypto library itself with a plain runtime_error.
 */
#include "data/MyCrypto.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

#include "platform/device/BuildSettings.h"

namespace {

std::string& OverriddenHash() {
  static std::string value;
  return value;
}

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for a character outside the alphabet, which includes the padding sign '='.
int SextetOf(char c) {
  const size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Runs Triple DES ECB with PKCS#7 over `input`; false when the final block does not check out.
bool RunCipher(std::string_view key, std::string_view input, bool encrypt, std::string& output) {
  // The smart pointer frees the context on each way out, the throws included.
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context) throw std::runtime_error("cipher context could not be created");
  const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
  // OpenSSL reads 16 key bytes through the bare pointer without knowing its length, so `key` must
  // hold at least that many. ECB takes no initialization vector, hence the null.
  if (EVP_CipherInit_ex(context.get(), EVP_des_ede_ecb(), nullptr, keyBytes, nullptr,
                        encrypt ? 1 : 0) != 1)
    throw std::runtime_error("Triple DES is not available");
  // Padding adds 1 to 8 bytes when encrypting: 13 bytes become 16, and 16 become 24. One extra
  // block is therefore enough room.
  output.resize(input.size() + 8);
  int written = 0;
  int last = 0;
  auto* out = reinterpret_cast<unsigned char*>(output.data());
  if (EVP_CipherUpdate(context.get(), out, &written,
                       reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1)
    return false;
  // The last block goes behind what Update wrote. When decrypting, a wrong total length or bad
  // padding fails here.
  if (EVP_CipherFinal_ex(context.get(), out + written, &last) != 1) return false;
  output.resize(static_cast<size_t>(written + last));
  return true;
}

}  // namespace

std::string MyCrypto::hash() {
  if (!OverriddenHash().empty()) return OverriddenHash();
  return engine::BuildSettings::Get("savePassphrase", "SIRENS_SAVE_PASSPHRASE");
}

void MyCrypto::SetHash(std::string passphrase) { OverriddenHash() = std::move(passphrase); }

std::string MyCrypto::KeyOf(std::string_view passphrase) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(passphrase.data(), passphrase.size(), digest.data(), &length, EVP_md5(),
                 nullptr) != 1)
    throw std::runtime_error("MD5 is not available");
  // Built with an explicit length because the raw digest may contain zero bytes.
  return std::string(reinterpret_cast<const char*>(digest.data()), length);
}

std::string MyCrypto::Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t block = 0;
    // Bytes missing at the end count as 0. The unsigned cast keeps a byte above 127 from spreading
    // sign bits over the block.
    for (size_t k = 0; k < 3; ++k)
      block = (block << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    // n bytes fill n + 1 characters and the rest is '='. The single byte 0x41 gives the block
    // 0x410000, sextets 16 and 16, so "QQ==".
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kAlphabet[(block >> (18 - 6 * k)) & 0x3f] : '=';
  }
  return out;
}

std::string MyCrypto::Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) throw SaveFormatError("Base64 text length is not a multiple of 4");
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool lastQuad = i + 4 == text.size();
    size_t padding = 0;
    uint32_t block = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      int sextet = 0;
      // Padding is accepted only as the third or fourth character of the last group. After one '='
      // any other character is refused.
      if (c == '=' && lastQuad && k >= 2) {
        ++padding;
      } else if (padding > 0 || (sextet = SextetOf(c)) < 0) {
        throw SaveFormatError("not a Base64 character at offset " + std::to_string(i + k));
      }
      block = (block << 6) | static_cast<uint32_t>(sextet);
    }
    // Each '=' stands for one byte less: "QQ==" has two, so one byte comes out.
    for (size_t k = 0; k < 3 - padding; ++k)
      out += static_cast<char>((block >> (16 - 8 * k)) & 0xff);
  }
  return out;
}

std::string MyCrypto::Encrypt(std::string_view text) {
  std::string cipher;
  if (!RunCipher(KeyOf(hash()), text, true, cipher))
    throw std::runtime_error("Triple DES encryption failed");
  return Base64Encode(cipher);
}

std::optional<std::string> MyCrypto::Decrypt(std::string_view text) {
  // Checked here first, so that a wrong length returns nothing instead of the exception
  // Base64Decode would throw.
  if (text.size() % 4 != 0) return std::nullopt;
  const std::string cipher = Base64Decode(text);
  std::string plain;
  if (!RunCipher(KeyOf(hash()), cipher, false, plain))
    throw SaveDecryptionError("the save text does not decrypt with this installation's key");
  return plain;
}

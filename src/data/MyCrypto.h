#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The text of a save file is not Base64.
class SaveFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The cipher text does not decrypt (its padding does not check out).
class SaveDecryptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The save file cipher: Triple DES (two-key, ECB, PKCS#7) keyed by the MD5 digest of the
// passphrase's UTF-8 bytes, wrapped in standard Base64.
class MyCrypto {
 public:
  // The passphrase: the build setting "savePassphrase", or $SIRENS_SAVE_PASSPHRASE.
  static std::string hash();
  // Replaces the passphrase for this process (tests); an empty value returns to the setting.
  static void SetHash(std::string passphrase);

  static std::string Encrypt(std::string_view text);
  // Nothing when the length is not a multiple of 4; throws SaveFormatError for text that is not
  // Base64 and SaveDecryptionError for cipher text that does not decrypt.
  static std::optional<std::string> Decrypt(std::string_view text);

  // The primitives, exposed for tooling and tests.
  static std::string Base64Encode(std::string_view bytes);
  static std::string Base64Decode(std::string_view text);  // throws SaveFormatError
  static std::string KeyOf(std::string_view passphrase);   // the 16-byte MD5 digest
};

// The save decoder on hostile input: the cipher text of a save file, and (first byte odd) any
// text that decrypts, so that the record reader sees arbitrary plain text too. Undecodable input
// must end in the decoder's own errors, never in a crash or another exception.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/GameData.h"
#include "data/MyCrypto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool keyed = (MyCrypto::SetHash("fuzzing passphrase"), true);
  (void)keyed;
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    const std::optional<std::string> plain =
        data[0] & 1 ? std::optional<std::string>(input) : MyCrypto::Decrypt(input);
    if (!plain) return 0;
    if (data[0] & 1 && MyCrypto::Decrypt(MyCrypto::Encrypt(*plain)) != plain) __builtin_trap();
    GameData::FromJson(*plain);
  } catch (const SaveFormatError&) {
  } catch (const SaveDecryptionError&) {
  }
  return 0;
}

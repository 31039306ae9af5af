/*
 * Checks the cipher behind the save files by fixed values, by round trips and against the openssl
 * tool. Encrypt pads the text to 8-byte blocks, encrypts it and writes Base64; Decrypt reverses
 * this and reports a wrong length, bad Base64 and a failed decryption in three different ways. The
 * passphrase is shared static state, so a test that changes it affects those that run after it.
 */
#include "data/MyCrypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFixture.h"
#include "data/GameData.h"
#include "platform/device/Files.h"

namespace {

// The unsigned loop variable keeps bytes above 0x7f from giving a negative index: 0xe9 yields
// digits[14] and digits[9], "e9".
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Runs a shell command line built from fixed text and temp paths; returns its exit status.
int RunTool(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

TEST(MyCryptoTest, PassphraseIsTheBuildSettingOf44Characters) {
  const std::string passphrase = MyCrypto::hash();
  EXPECT_EQ(passphrase.size(), 50u);  // UTF-8 bytes
  size_t characters = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so é, stored as c3 a9,
  // counts once.
  for (unsigned char c : passphrase) characters += (c & 0xC0) != 0x80;
  EXPECT_EQ(characters, 44u);
}

TEST(MyCryptoTest, RoundTripKeepsTheTextAndPadsToWholeBlocks) {
  // Lengths 7 and 8 sit on either side of a block edge: 7 pads to 8 bytes, 8 grows to 16.
  for (const std::string& text : {std::string(""), std::string("a"), std::string(7, 'x'),
                                  std::string(8, 'y'), std::string("{\"nickname\": \"Zoë ✓\"}")}) {
    const std::string cipher = MyCrypto::Encrypt(text);
    EXPECT_EQ(cipher.size() % 4, 0u);
    // PKCS#7 always adds 1 to 8 bytes: the cipher text is the next whole block.
    EXPECT_EQ(MyCrypto::Base64Decode(cipher).size(), (text.size() / 8 + 1) * 8);
    EXPECT_EQ(MyCrypto::Decrypt(cipher), text);
  }
}

TEST(MyCryptoTest, Base64MatchesTheStandardAlphabetAndRejectsOtherText) {
  EXPECT_EQ(MyCrypto::Base64Encode("\xfb\xff"), "+/8=");
  EXPECT_EQ(MyCrypto::Base64Encode("foobar"), "Zm9vYmFy");
  EXPECT_EQ(MyCrypto::Base64Decode("Zm9vYg=="), "foob");
  // Each string's length is a multiple of four, so the content alone causes the refusal, be it a
  // stray character or misplaced padding.
  for (const char* bad : {"Zm9v!mFy", "Zm=vYmFy", "Zm9vYm\nF", "====", "Zg==Zm9v"})
    EXPECT_THROW(MyCrypto::Base64Decode(bad), SaveFormatError) << bad;
}

TEST(MyCryptoTest, DecryptRefusesWrongLengthsBadTextAndForeignKeys) {
  EXPECT_EQ(MyCrypto::Decrypt("abcde"), std::nullopt);
  EXPECT_THROW(MyCrypto::Decrypt("not Base64!!"), SaveFormatError);
  const std::string cipher = MyCrypto::Encrypt("some save");
  MyCrypto::SetHash("another installation");
  // The cipher text is well formed and only the key has changed, so the failure must come from the
  // decryption step.
  EXPECT_THROW(MyCrypto::Decrypt(cipher), SaveDecryptionError);
  MyCrypto::SetHash("");
}

class MyCryptoToolTest : public EngineTest {};

// The file format is the published cipher: the openssl command line tool reads and writes it.
TEST_F(MyCryptoToolTest, InteroperatesWithTheOpensslTool) {
  // The tool gets the derived key itself in hex through -K, so its own passphrase derivation plays
  // no part.
  const std::string key = Hex(MyCrypto::KeyOf(MyCrypto::hash()));
  const auto plain = folder() / "plain.json";
  const auto foreign = folder() / "foreign.sav";
  const std::string json = R"({"playerData":{"currency":321,"nickname":"Zoë"}})";
  ASSERT_TRUE(engine::WriteFileAtomically(plain, json));

  // -A keeps the Base64 on one line, which matters because Base64Decode refuses line breaks.
  ASSERT_EQ(RunTool("openssl enc -des-ede-ecb -nosalt -base64 -A -K " + key + " -in " +
                    plain.string() + " -out " + foreign.string()),
            0);
  const auto read = GameData::ReadFromFile(foreign);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->playerData.currency, 321);
  EXPECT_EQ(read->playerData.nickname, "Zoë");

  GameData written;
  written.playerData.highscore = 4242;
  const auto ours = folder() / "ours.sav";
  written.WriteToFile(ours);
  const auto decrypted = folder() / "decrypted.json";
  ASSERT_EQ(RunTool("openssl enc -d -des-ede-ecb -base64 -A -K " + key + " -in " + ours.string() +
                    " -out " + decrypted.string()),
            0);
  EXPECT_EQ(engine::ReadWholeFile(decrypted), written.GetJsonGameData());
}

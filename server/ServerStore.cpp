#include "server/ServerStore.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace server {

namespace {
constexpr const char* kTokenKeyPrefix = "tokenSha256/";
constexpr size_t kTokenBytes = 32;
constexpr size_t kUserIdLength = 28;

std::string Hex(const unsigned char* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xf];
  }
  return out;
}

std::string Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    throw engine::DatabaseError("SHA-256 failed");
  return Hex(digest, length);
}

std::vector<unsigned char> RandomBytes(size_t count) {
  std::vector<unsigned char> bytes(count);
  if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
    throw engine::DatabaseError("no random source");
  return bytes;
}

// [A-Za-z0-9]; bytes of 248 and above are drawn again so that every character is equally likely.
std::string NewUserId() {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string id;
  while (id.size() < kUserIdLength) {
    for (unsigned char b : RandomBytes(kUserIdLength)) {
      if (b < 248 && id.size() < kUserIdLength) id += kChars[b % 62];
    }
  }
  return id;
}
}  // namespace

ServerStore::ServerStore(const std::filesystem::path& file) : m_tree(file) {}

std::string ServerStore::TagOf(const nlohmann::json& value) {
  return Sha256Hex(value.dump()).substr(0, 32);
}

TaggedValue ServerStore::Read(const engine::DatabasePath& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  nlohmann::json value = m_tree.Get(path);
  std::string tag = TagOf(value);
  return {std::move(value), std::move(tag)};
}

std::vector<std::pair<std::string, nlohmann::json>> ServerStore::ReadOrdered(
    const engine::DatabasePath& path, const std::string& child, size_t limit) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_tree.OrderedChildren(path, child, limit);
}

StoreWrite ServerStore::Write(const engine::DatabasePath& path, const nlohmann::json& value,
                              const std::optional<std::string>& ifMatch) {
  std::lock_guard<std::mutex> lock(m_mutex);
  StoreWrite result;
  m_tree.Transaction(path, [&](const nlohmann::json& current) -> std::optional<nlohmann::json> {
    if (ifMatch && *ifMatch != TagOf(current)) {
      result.current = {current, TagOf(current)};
      return std::nullopt;
    }
    result.written = true;
    return value;
  });
  // Stored values read back normalised (no nulls, no empty containers), so the tag is taken
  // from what a read would return.
  if (result.written) {
    nlohmann::json stored = m_tree.Get(path);
    std::string tag = TagOf(stored);
    result.current = {std::move(stored), std::move(tag)};
  }
  return result;
}

NewUser ServerStore::CreateUser() {
  NewUser user{NewUserId(), [] {
                 const auto bytes = RandomBytes(kTokenBytes);
                 return Hex(bytes.data(), bytes.size());
               }()};
  std::lock_guard<std::mutex> lock(m_mutex);
  m_tree.SetMeta(kTokenKeyPrefix + Sha256Hex(user.token), user.userId);
  return user;
}

std::optional<std::string> ServerStore::UserOfToken(const std::string& token) {
  if (token.empty()) return std::nullopt;
  const std::string key = kTokenKeyPrefix + Sha256Hex(token);
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_tree.Meta(key);
}

}  // namespace server

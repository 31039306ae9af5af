/*
 * Puts the server's rules on top of a storage backend: tagged reads, conditional writes, user
 * tokens and the pruning of old boards. A write decides inside the backend's transaction, where
 * the current value, the entry rules and the size quota are checked against the same state that is
 * then replaced. Tags are hashes of the value, so they need no storage. Tokens are stored only as
 * digests, with a cache in memory in front of the lookup.
 */
#include "server/ServerStore.h"

#include "platform/online/store/AccessRules.h"
#include "platform/online/store/TreeLeaves.h"

#include <charconv>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace server {

namespace {
// Part of the stored keys: with another prefix, tokens already handed out would no longer be
// found.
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
      // 248 is 4 * 62, so bytes 0 to 247 hit each character four times; 248 to 255 would give the
      // first eight a fifth chance. The size check drops what a second draw brings beyond the 28
      // characters.
      if (b < 248 && id.size() < kUserIdLength) id += kChars[b % 62];
    }
  }
  return id;
}

// The last day that a day board ("2024-3-7") or a month board ("2024-3") counts; nothing for
// other boards.
std::optional<std::chrono::sys_days> LastDayOfBoard(const std::string& key) {
  using namespace std::chrono;
  // The parsing below ignores from_chars errors and relies on this check of the key's form.
  // AllTime has no last day.
  if (!engine::IsBoardKey(key) || key == "AllTime") return std::nullopt;
  int parts[3] = {0, 0, 0};
  size_t count = 0;
  for (const char* p = key.data(); count < 3 && p < key.data() + key.size(); ++count)
    p = std::from_chars(p, key.data() + key.size(), parts[count]).ptr + 1;
  const year_month month{year(parts[0]), std::chrono::month(static_cast<unsigned>(parts[1]))};
  // "2024-3-7" fills three parts and is its own last day; "2024-2" fills two and gives 2024-2-29.
  if (count == 3) return sys_days(month / day(static_cast<unsigned>(parts[2])));
  return sys_days(month / last);
}
}  // namespace

ServerStore::ServerStore(const std::string& db) : m_backend(StoreBackend::Open(db)) {}

// JSON objects dump with sorted keys, so the order in which a client sent them does not change the
// tag. It keeps 32 hex digits, half of the SHA-256.
std::string ServerStore::TagOf(const nlohmann::json& value) {
  return Sha256Hex(value.dump()).substr(0, 32);
}

TaggedValue ServerStore::Read(const engine::DatabasePath& path) {
  nlohmann::json value = m_backend->Get(path);
  std::string tag = TagOf(value);
  return {std::move(value), std::move(tag)};
}

std::vector<std::pair<std::string, nlohmann::json>> ServerStore::ReadOrdered(
    const engine::DatabasePath& path, const std::string& child, size_t limit) {
  const auto& segments = path.segments();
  // Boards hold only valid entries (the entry rules), so their order by score is the index's.
  if (segments.size() == 2 && segments[0] == "Highscores" && child == "highscore")
    return m_backend->TopEntries(segments[1], limit);
  return m_backend->OrderedChildren(path, child, limit);
}

StoreWrite ServerStore::Write(const engine::DatabasePath& path, const nlohmann::json& value,
                              const std::optional<std::string>& ifMatch) {
  StoreWrite result;
  // Returning nothing makes the transaction write nothing; the reason leaves through `result`,
  // along with the current value and its tag, so the caller can show what the write ran into.
  auto refuse = [&](int status, std::string error, const nlohmann::json& current) {
    result.status = status;
    result.error = std::move(error);
    result.current = {current, TagOf(current)};
    return std::nullopt;
  };
  m_backend->Transaction(
      path,
      [&](const nlohmann::json& current,
          const StoreBackend::StoredBytes& storedBytes) -> std::optional<nlohmann::json> {
        // Without `ifMatch` the write is unconditional. Comparing inside the transaction keeps
        // another writer from changing the node between the check and the write.
        if (ifMatch && *ifMatch != TagOf(current))
          return refuse(412, "the node has changed", current);
        if (const engine::Verdict entry = engine::CheckEntry(path, current, value);
            !entry.allowed())
          return refuse(entry.status, entry.error, current);
        if (const auto player = engine::PlayerNodeOf(path)) {
          // The player's size after the write: the whole node, less what `path` holds now, plus
          // the new value. With 200000 bytes stored, replacing 30000 by 100000 gives 270000, over
          // 256 KiB (262144). The unsigned subtraction relies on `path` lying at or below the
          // player node.
          const size_t after = storedBytes(*player) - storedBytes(path) +
                               engine::SqliteTree::StoredBytesOf(path, value);
          if (after > engine::kMaxPlayerNodeBytes)
            return refuse(413, "a player's data may take at most 256 KiB", current);
        }
        return value;
      });
  // Stored values read back normalised (no nulls, no empty containers), so the tag is taken
  // from what a read would return.
  if (result.written()) {
    nlohmann::json stored = engine::treeleaves::Normalised(path.Encoded(), value);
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
  // Only the digest is stored, so the token in the returned user cannot be read back later. If
  // storing throws, no user is handed out.
  m_backend->SetMeta(kTokenKeyPrefix + Sha256Hex(user.token), user.userId);
  return user;
}

std::optional<std::string> ServerStore::UserOfToken(const std::string& token) {
  if (token.empty()) return std::nullopt;
  const std::string digest = Sha256Hex(token);
  {
    // The lock is not held during the storage lookup, so a slow one does not hold up known tokens.
    // Two threads may both miss and look up the same token; emplace then keeps the first entry.
    std::lock_guard<std::mutex> lock(m_knownTokensMutex);
    if (const auto known = m_knownTokens.find(digest); known != m_knownTokens.end())
      return known->second;
  }
  auto user = m_backend->Meta(kTokenKeyPrefix + digest);
  if (user) {
    std::lock_guard<std::mutex> lock(m_knownTokensMutex);
    // A full cache is emptied whole, which costs each token one more lookup. Unknown tokens are
    // not cached, so one created later is still found.
    if (m_knownTokens.size() >= kMaxKnownTokens) m_knownTokens.clear();
    m_knownTokens.emplace(digest, *user);
  }
  return user;
}

bool ServerStore::Reachable() {
  try {
    // Only whether the lookup throws matters; its result is ignored.
    m_backend->Meta("");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<std::string> ServerStore::PruneBoards(int maxAgeDays, std::chrono::sys_days today) {
  using namespace std::chrono;
  const auto boards = *engine::DatabasePath::Parse("Highscores");
  const sys_days oldest = today - days(maxAgeDays);
  std::vector<std::string> pruned;
  for (const std::string& key : m_backend->ChildKeys(boards)) {
    const auto lastDay = LastDayOfBoard(key);
    // With today 2024-3-10 and 3 days, `oldest` is 2024-3-7: that day's board stays, 2024-3-6
    // goes, and month 2024-3 stays because it ends on the 31st.
    if (!lastDay || *lastDay >= oldest) continue;
    m_backend->Transaction(boards.Child(key),
                           [](const nlohmann::json&, const StoreBackend::StoredBytes&) {
                             // An optional holding JSON null, which removes the board; an empty
                             // optional would leave it as it is. Each board has its own
                             // transaction, so a failure midway keeps the earlier removals.
                             return std::optional<nlohmann::json>(nullptr);
                           });
    pruned.push_back(key);
  }
  return pruned;
}

}  // namespace server

// Raw HTTP requests through the server's parser, limits and API over an in-memory store. Every
// input ends in an answer with a status, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/HttpApi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static server::ServerStore store(":memory:");
  static server::HttpApi api(store);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  int refusal = 0;
  const auto request = server::ParseHttpRequest(bytes, server::HttpApi::DefaultLimits(), refusal);
  if (!request) {
    if (refusal != 0 && (refusal < 400 || refusal > 499)) __builtin_trap();
    return 0;
  }
  const server::HttpResponse response = api.Handle(*request);
  if (response.status < 200 || response.status > 599 || response.status == 500) __builtin_trap();
  return 0;
}

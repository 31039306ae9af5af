-- Score posts as the game's client makes them: read the entry with its ETag, then write the
-- higher score with If-Match. One connection per thread, each posting for its own account (from
-- the file in SIRENS_ACCOUNTS: "userId token" lines). Counts the posts that were written.
local accounts = {}
local threads = {}
local next = 1

function setup(thread)
  if #accounts == 0 then
    for line in io.lines(os.getenv("SIRENS_ACCOUNTS")) do
      local id, token = line:match("(%S+) (%S+)")
      accounts[#accounts + 1] = {id = id, token = token}
    end
  end
  local account = accounts[next]
  next = next + 1
  thread:set("id", account.id)
  thread:set("token", account.token)
  threads[#threads + 1] = thread
end

local etag = nil
local score = 1000000
posts = 0

function request()
  local headers = {["Authorization"] = "Bearer " .. token, ["Content-Type"] = "application/json"}
  local path = "/db/Highscores/AllTime/" .. id
  if etag == nil then
    return wrk.format("GET", path, headers)
  end
  headers["If-Match"] = etag
  score = score + 1
  return wrk.format("PUT", path, headers,
                    '{"name":"Bench","highscore":' .. score .. '}')
end

function response(status, headers, body)
  if etag == nil then
    etag = headers["ETag"]
  else
    if status == 200 then posts = posts + 1 end
    etag = nil
  end
end

function done(summary, latency, requests)
  local total = 0
  for _, thread in ipairs(threads) do total = total + thread:get("posts") end
  io.write(string.format("posts_per_second=%.0f\n", total / (summary.duration / 1e6)))
end

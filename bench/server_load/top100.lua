-- Top-100 reads of the all-time board. With SIRENS_PACE_MS set, each connection waits that long
-- between requests, so that c connections ask at about c * 1000 / SIRENS_PACE_MS requests a second.
local pace = tonumber(os.getenv("SIRENS_PACE_MS") or "0")
wrk.path = "/db/Highscores/AllTime?orderBy=highscore&limitToLast=100"

function delay()
  return pace
end

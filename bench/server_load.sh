#!/usr/bin/env bash
# Load figures of the game's server: bench/server_load.sh sqlite|postgresql
#
# Starts its own server (and, for postgresql, a throwaway PostgreSQL cluster) over a fresh store,
# seeds a board of 10,000 entries and measures with wrk, printing one line:
#   top100_rps=… top100_p99_ms=… posts_rps=… signins_rps=… mixed_read_rps=…
#   top100_rps      top-100 reads of the board, as fast as they go
#   top100_p99_ms   their 99th percentile latency at about 1,000 reads a second
#   posts_rps       score posts (a read with ETag, then a conditional write) a second
#   signins_rps     anonymous sign-ins a second
#   mixed_read_rps  top-100 reads a second while posts run
# The server runs on 2 cores (taskset; SERVER_CPUS, default 0,1), PostgreSQL on DB_CPUS (2,3),
# wrk on LOAD_CPUS (4-7). Everything stays on 127.0.0.1; each run lasts SECONDS (default 10).
set -euo pipefail

engine="${1:-}"
[[ "$engine" == sqlite || "$engine" == postgresql ]] || { sed -n 2,3p "$0"; exit 2; }
here="$(cd "$(dirname "$0")" && pwd)"
server="${SIRENS_SERVER:-$here/../build/server/sirens-server}"
seconds="${SECONDS_PER_RUN:-10}"
server_cpus="${SERVER_CPUS:-0,1}"
db_cpus="${DB_CPUS:-2,3}"
load_cpus="${LOAD_CPUS:-4-7}"
entries="${ENTRIES:-10000}"
for tool in wrk taskset python3; do
  command -v "$tool" > /dev/null || { echo "server_load: $tool is missing" >&2; exit 1; }
done
[[ -x "$server" ]] || { echo "server_load: no server at $server (build it first)" >&2; exit 1; }

work="$(mktemp -d /tmp/sirens-load-XXXXXX)"
pids=()
pg_stop=""
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  [[ -n "$pg_stop" ]] && eval "$pg_stop" > /dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

db="$work/load.sqlite"
if [[ "$engine" == postgresql ]]; then
  bin=/usr/lib/postgresql/15/bin
  [[ -x "$bin/initdb" ]] || { echo "server_load: PostgreSQL 15 is missing (postgresql-15)" >&2; exit 1; }
  as_user=""
  if [[ "$(id -u)" -eq 0 ]]; then as_user="runuser -u postgres --"; chown postgres "$work"; fi
  pg_port="$(free_port)"
  $as_user "$bin/initdb" -D "$work/pg" -U sirens -A trust > "$work/initdb.log"
  $as_user taskset -c "$db_cpus" "$bin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
    -o "-p $pg_port -k $work -c listen_addresses=127.0.0.1 -c max_connections=200" start > /dev/null
  pg_stop="$as_user $bin/pg_ctl -D $work/pg -m immediate stop"
  db="postgresql://sirens@127.0.0.1:$pg_port/postgres"
fi

port="$(free_port)"
taskset -c "$server_cpus" "$server" --port "$port" --db "$db" --trusted-proxy 127.0.0.1 \
  2> "$work/server.log" &
pids+=($!)
for _ in $(seq 100); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2> /dev/null && break
  sleep 0.1
done

python3 "$here/server_load/seed.py" "$port" "$entries" "$work/accounts"
url="http://127.0.0.1:$port"
load() { taskset -c "$load_cpus" wrk --timeout 5s -d "${duration:-$seconds}s" "$@"; }
rps() { awk '/^Requests\/sec/ {printf "%.0f", $2}'; }
# wrk prints latencies as 812.00us, 1.20ms or 1.02s.
p99_ms() {
  awk '$1 == "99%" { v = $2; u = v; gsub(/[0-9.]/, "", u); sub(/[a-z]+$/, "", v);
                     printf "%.2f", (u == "us" ? v / 1000 : (u == "s" ? v * 1000 : v)) }'
}

duration=2 load -t4 -c64 -s "$here/server_load/top100.lua" "$url" > /dev/null  # warms the pools
top100_rps="$(load -t4 -c64 -s "$here/server_load/top100.lua" "$url" | rps)"
top100_p99="$(SIRENS_PACE_MS=20 load -t4 -c20 --latency -s "$here/server_load/top100.lua" "$url" | p99_ms)"
posts="$(SIRENS_ACCOUNTS="$work/accounts" load -t16 -c16 -s "$here/server_load/posts.lua" "$url" |
  awk -F= '/^posts_per_second/ {print $2}')"
signins="$(load -t4 -c32 -s "$here/server_load/signins.lua" "$url" | rps)"
SIRENS_ACCOUNTS="$work/accounts" load -t16 -c16 -s "$here/server_load/posts.lua" "$url" > /dev/null &
writer=$!
sleep 1
mixed="$(duration=$((seconds - 2)) load -t4 -c64 -s "$here/server_load/top100.lua" "$url" | rps)"
wait "$writer"

echo "top100_rps=$top100_rps top100_p99_ms=$top100_p99 posts_rps=$posts signins_rps=$signins mixed_read_rps=$mixed"

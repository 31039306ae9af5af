#!/usr/bin/env python3
"""seed.py PORT ENTRIES ACCOUNTS_FILE: signs in ENTRIES players (each as if from its own address
behind the trusted proxy) and posts one all-time entry for each; writes "userId token" lines of
the first 64 to ACCOUNTS_FILE. Loopback only."""
import http.client
import json
import random
import sys
import threading

port, entries, accounts_file = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
accounts = [None] * entries
failures = []


def seed(start, stop):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    rng = random.Random(start)
    for i in range(start, stop):
        forwarded = f"10.{i >> 16 & 255}.{i >> 8 & 255}.{i & 255}"
        connection.request("POST", "/auth/anonymous", body="", headers={"X-Forwarded-For": forwarded})
        reply = connection.getresponse()
        account = json.loads(reply.read())
        if reply.status != 200:
            failures.append(reply.status)
            return
        entry = json.dumps({"name": f"Player {i}", "highscore": rng.randrange(1, 1000000)})
        connection.request("PUT", f"/db/Highscores/AllTime/{account['userId']}", body=entry,
                           headers={"Authorization": f"Bearer {account['token']}",
                                    "Content-Type": "application/json"})
        reply = connection.getresponse()
        reply.read()
        if reply.status != 200:
            failures.append(reply.status)
            return
        accounts[i] = account


threads = [threading.Thread(target=seed, args=(k * entries // 8, (k + 1) * entries // 8))
           for k in range(8)]
for t in threads:
    t.start()
for t in threads:
    t.join()
if failures:
    sys.exit(f"seeding failed with status {failures[0]}")
with open(accounts_file, "w") as out:
    for account in accounts[:64]:
        out.write(f"{account['userId']} {account['token']}\n")

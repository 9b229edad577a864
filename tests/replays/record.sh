#!/bin/sh
# Records the stored replays again, after a change that alters games' outcomes on purpose:
#   tests/replays/record.sh [build/default/app/ringside]
# Each is an autoplayed match from a fresh data folder: seed 2 wins and takes the video for x5,
# seed 1 at accuracy 0.05 is knocked out and revived, and seed 2 with 3000 coins to start with
# visits the store and buys a fighter.
set -eu
RINGSIDE=${1:-build/default/app/ringside}
HERE=$(dirname "$0")
fresh() { mktemp -d /tmp/ringside-record-XXXXXX; }

"$RINGSIDE" --autoplay --seed 2 --levels 1 --data-dir "$(fresh)" --record "$HERE/won_with_multiplied_reward.replay" >/dev/null
"$RINGSIDE" --autoplay --seed 1 --levels 1 --accuracy 0.05 --data-dir "$(fresh)" --record "$HERE/defeat_with_revival.replay" >/dev/null

# The store visit starts from a folder whose game has begun (60 frames) and holds 3000 coins.
rich=$(fresh)
"$RINGSIDE" --autoplay --seed 2 --levels 1 --frames 60 --data-dir "$rich" >/dev/null 2>&1
python3 - "$rich/prefs.json" <<'PY'
import json, sys
path = sys.argv[1]
prefs = json.load(open(path))
prefs["values"]["Coin"] = {"type": "int", "value": 3000}
json.dump(prefs, open(path, "w"))
PY
rm -f "$rich/prefs.json.bak" "$rich/analytics.jsonl" "$rich"/ringside.log*
"$RINGSIDE" --autoplay --seed 2 --levels 1 --data-dir "$rich" --record "$HERE/store_visit.replay" >/dev/null
for f in "$HERE"/*.replay; do "$RINGSIDE" replay "$f" --verify 2>/dev/null; done

#!/usr/bin/env bash
# Benchmark: converting an old-form mail log database of ROWS rows (default 1,000,000)
# with mail-updater, against the sqlite3 shell running the same statements on a copy.
# Usage: mail-updater/bench/convert_bench.sh [BUILD_DIR] [ROWS]
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/old_configuration.sh
build=${1:-build}
rows=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

root=$work/root
db=$root/var/packages/Mailkeeper/target/etc/maillog/maillog.db
mkdir -p "$(dirname "$db")"
echo "making an old-form database of $rows rows"
{
  mail_log_schema
  cat <<SQL
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $rows)
INSERT INTO mail_log_table
  SELECT printf('%010X', i), 1700000000 + i, 'user' || (i % 997) || '@example.com',
         'rcpt' || (i % 1013) || '@example.org', 100 + i % 65536, i % 3 FROM n;
SQL
} | sqlite3 "$work/old.db"
cp "$work/old.db" "$db"
cp "$work/old.db" "$work/copy.db"

# The statements the program runs, taken from its source.
sed -n '/kConversionScript\[\] =/,/"VACUUM;";/p' mail-updater/src/log_db_update.cc |
  tail -n +2 | sed -e 's/^ *"//' -e 's/";\{0,1\}$//' | tr -d '\n' >"$work/script.sql"

seconds() { date +%s.%N; }
start=$(seconds)
VEMO_SYSROOT=$root VEMO_SYSLOG_FILE=$work/syslog "$build/mail-updater/mail-updater" -M 1 -m 0 -v 22
program=$(awk -v a="$(seconds)" -v b="$start" 'BEGIN { print a - b }')

start=$(seconds)
sqlite3 "$work/copy.db" <"$work/script.sql"
shell=$(awk -v a="$(seconds)" -v b="$start" 'BEGIN { print a - b }')

converted=$(sqlite3 "$db" 'SELECT count(*) FROM mail_log_table WHERE message_id IS NULL;')
[ "$converted" = "$rows" ] || { echo "conversion incomplete: $converted rows" >&2; exit 1; }
awk -v p="$program" -v s="$shell" \
  'BEGIN { printf "mail-updater: %.2f s\nsqlite3 shell: %.2f s\nratio: %.2f\n", p, s, p / s }'

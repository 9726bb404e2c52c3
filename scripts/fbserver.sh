#!/usr/bin/env bash
# A private Firebird server for the tests, without the system service: its own root
# folder, configuration, security database and lock folder, listening on 127.0.0.1 only
# on a free port it picks at start.
#
#   fbserver.sh start DIR    wipes DIR, starts the server; writes DIR/address ("127.0.0.1/PORT"),
#                            DIR/password (SYSDBA's) and DIR/firebird.pid
#   fbserver.sh stop DIR     ends the server by its process id (nothing to do if not running)
#   fbserver.sh restart DIR  starts a server stopped with stop DIR again, keeping DIR, its
#                            databases, port and password (a server machine coming back)
#   fbserver.sh status DIR   prints whether it runs and where; exit 0 running, 3 not
#
# Database files for it go under DIR/data (the server runs as the calling user).
set -euo pipefail

usage() {
  echo "usage: $0 start|stop|restart|status DIR" >&2
  exit 2
}
[ $# -eq 2 ] || usage
action=$1
root=$(realpath -m -- "$2")

server_bin=/usr/sbin/firebird
pidfile=$root/firebird.pid
# Client-side tools below must read the system client configuration, not ours.
unset FIREBIRD FIREBIRD_LOCK FIREBIRD_MSG ISC_USER ISC_PASSWORD

fail() {
  echo "fbserver: $*" >&2
  exit 1
}

fb_lib_dir() {
  local d
  for d in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0; do
    [ -f "$d/firebird.msg" ] && { echo "$d"; return; }
  done
  fail "Firebird 3 libraries not found (bash scripts/setup.sh installs them)"
}

# The pid in DIR/firebird.pid, if that process is a Firebird server started in DIR.
running_pid() {
  [ -f "$pidfile" ] || return 1
  local pid
  pid=$(cat "$pidfile")
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$server_bin" ] || return 1
  local env
  env=$(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null) || return 1
  [[ $'\n'"$env"$'\n' == *$'\n'"FIREBIRD=$root"$'\n'* ]] || return 1
  echo "$pid"
}

port_taken() {
  local hex
  hex=$(printf '%04X' "$1")
  awk -v h="$hex" 'NR > 1 { split($2, a, ":"); if (a[2] == h) found = 1 } END { exit !found }' \
    /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# True once process $1 holds a listening socket on 127.0.0.1:$2.
listening() {
  local pid=$1 hex inode inodes
  hex=$(printf '0100007F:%04X' "$2")
  inodes=$(awk -v a="$hex" '$2 == a && $4 == "0A" { print $10 }' /proc/net/tcp)
  [ -n "$inodes" ] || return 1
  # Not a pipe into grep -q: with pipefail, ls killed by the early exit would count as failure.
  local fds
  fds=$(ls -l "/proc/$pid/fd" 2>/dev/null) || return 1
  # The port may show more than one listening socket for a moment (a server just gone).
  for inode in $inodes; do
    [[ "$fds" == *"socket:[$inode]"* ]] && return 0
  done
  return 1
}

# A server that has exited counts as gone even while it waits to be reaped as a zombie.
alive() {
  local state
  state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

stop_server() {
  local pid i
  if ! pid=$(running_pid); then
    rm -f "$pidfile"
    return 0
  fi
  kill -TERM "$pid" 2>/dev/null || true
  for i in $(seq 100); do
    alive "$pid" || break
    sleep 0.05
  done
  if alive "$pid"; then
    echo "fbserver: pid $pid did not stop on TERM, killing it" >&2
    kill -KILL "$pid" 2>/dev/null || true
    for i in $(seq 100); do
      alive "$pid" || break
      sleep 0.05
    done
  fi
  rm -f "$pidfile"
  echo "fbserver: stopped pid $pid"
}

make_root() {
  local lib=$1 password=$2
  # Only ever wipe a folder this script made.
  if [ -e "$root" ] && [ ! -f "$root/.fbserver" ] && [ -n "$(ls -A "$root")" ]; then
    fail "$root exists and was not made by this script; not touching it"
  fi
  rm -rf "$root"
  mkdir -p "$root/lock" "$root/intl" "$root/data"
  touch "$root/.fbserver"
  cp "$lib/firebird.msg" "$root/"
  # Copies, not links: the charset module is found relative to the conf file's real folder,
  # and a linked intl folder makes every ISO8859_1 text fail as "not installed".
  cp -L "$lib/intl/libfbintl.so" "$root/intl/"
  cp -L "$lib/intl/fbintl.conf" "$root/intl/"
  cp -L "$lib/plugins.conf" "$root/"
  ln -s "$lib/plugins" "$root/plugins"
  : >"$root/databases.conf"
  write_conf 0

  local secsql=/usr/share/firebird/3.0/security.sql
  [ -f "$secsql" ] || fail "$secsql missing (package firebird3.0-server; bash scripts/setup.sh installs it)"
  # Embedded, with our root and lock folder: the server is not running yet.
  (
    export FIREBIRD=$root FIREBIRD_LOCK=$root/lock LANG=C
    echo "create database '$root/security3.fdb';" | isql-fb -q
    isql-fb -q -user SYSDBA -i "$secsql" "$root/security3.fdb"
    echo "create or alter user SYSDBA password '$password' using plugin Srp;" \
      | isql-fb -q -user SYSDBA "$root/security3.fdb"
  ) >"$root/setup.log" 2>&1 || { cat "$root/setup.log" >&2; fail "could not create the security database"; }
  umask 077
  echo "$password" >"$root/password"
  umask 022
}

write_conf() {
  cat >"$root/firebird.conf" <<EOF
RemoteServicePort = $1
RemoteBindAddress = 127.0.0.1
ServerMode = Super
SecurityDatabase = $root/security3.fdb
AuthServer = Srp
UserManager = Srp
UdfAccess = None
EOF
}

# Creates a database over TCP and stores accented text in it: proves the port, the
# password and the character sets in one go.
self_check() {
  local address=$1 password=$2 out
  out=$(isql-fb -q -ch UTF8 2>&1 <<EOF
create database '$address:$root/data/selfcheck.fdb' user 'SYSDBA' password '$password'
  default character set ISO8859_1;
select 'probe-' || octet_length(cast('AÇÃO É ÓTIMA' as varchar(20) character set ISO8859_1))
  from rdb\$database;
drop database;
EOF
) || true
  if ! grep -q "probe-12" <<<"$out"; then
    echo "$out" >&2
    return 1
  fi
}

start_server() {
  [ -x "$server_bin" ] || fail "$server_bin missing: install firebird3.0-server (bash scripts/setup.sh)"
  command -v isql-fb >/dev/null || fail "isql-fb missing: install firebird3.0-utils (bash scripts/setup.sh)"
  stop_server >/dev/null
  local lib password pid port attempt i started
  lib=$(fb_lib_dir)
  password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
  make_root "$lib" "$password"

  started=$EPOCHREALTIME
  for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 12000))
    port_taken "$port" && continue
    write_conf "$port"
    # A port grabbed between the check and the bind leaves the server retrying quietly,
    # so it counts as started only once it holds the listening socket itself.
    (FIREBIRD=$root FIREBIRD_LOCK=$root/lock exec setsid "$server_bin" \
      </dev/null >"$root/server.out" 2>&1) &
    pid=$!
    echo "$pid" >"$pidfile"
    for i in $(seq 100); do
      listening "$pid" "$port" && break
      [ -d "/proc/$pid" ] || break
      sleep 0.05
    done
    if listening "$pid" "$port"; then
      if ! self_check "127.0.0.1/$port" "$password"; then
        stop_server >/dev/null
        fail "server on 127.0.0.1/$port does not work (output above; server log: /var/log/firebird/)"
      fi
      echo "127.0.0.1/$port" >"$root/address"
      echo "fbserver: pid $pid on 127.0.0.1/$port, root $root, ready in" \
        "$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f s", b - a }')"
      return 0
    fi
    echo "fbserver: attempt $attempt on port $port failed" >&2
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -f "$pidfile"
  done
  cat "$root/server.out" >&2 || true
  fail "could not start a Firebird server on 127.0.0.1"
}

restart_server() {
  [ -f "$root/.fbserver" ] && [ -f "$root/address" ] || fail "$root holds no server started by this script"
  local pid port i
  if pid=$(running_pid); then
    echo "fbserver: already running: pid $pid"
    return 0
  fi
  port=$(cut -d/ -f2 <"$root/address")
  (FIREBIRD=$root FIREBIRD_LOCK=$root/lock exec setsid "$server_bin" \
    </dev/null >>"$root/server.out" 2>&1) &
  pid=$!
  echo "$pid" >"$pidfile"
  local ok=0
  for i in $(seq 600); do
    listening "$pid" "$port" && { ok=1; break; }
    [ -d "/proc/$pid" ] || break
    sleep 0.05
  done
  if [ "$ok" -ne 1 ]; then
    alive "$pid" && echo "fbserver: pid $pid runs but does not listen after $i checks" >&2 \
      || echo "fbserver: pid $pid exited after $i checks" >&2
    ss -tanp 2>/dev/null | grep ":$port " >&2 || true
    kill -KILL "$pid" 2>/dev/null || true
    rm -f "$pidfile"
    tail -5 "$root/server.out" >&2 || true
    fail "could not listen on 127.0.0.1/$port again (taken by another program?)"
  fi
  echo "fbserver: pid $pid on 127.0.0.1/$port again"
}

case "$action" in
  start) start_server ;;
  restart) restart_server ;;
  stop) stop_server ;;
  status)
    if pid=$(running_pid); then
      echo "running: pid $pid on $(cat "$root/address" 2>/dev/null || echo '?'), root $root"
    else
      echo "not running (root $root)"
      exit 3
    fi
    ;;
  *) usage ;;
esac

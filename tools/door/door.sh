#!/bin/sh
# The reader as an SSH door: OpenSSH's sshd on a loopback port, from a config written
# into DOOR_DIR, whose every login runs the reader and nothing else.
#
#   door.sh start    writes the config and keys (keys only once) and starts sshd
#   door.sh stop     stops sshd by its pid file and hangs up the readers' sessions
#
# Settings (environment): DOOR_PORT (2222), DOOR_LISTEN (127.0.0.1), DOOR_USER
# (reader), DOOR_DIR (build/door), DOOR_READER (build/bin/nocturnix), DOOR_ISSUE
# (build/issue), DOOR_CHARSET (utf8), DOOR_MEMORY_MIB (256), DOOR_PROCESSES (1000),
# DOOR_PER_SOURCE (10), DOOR_MAX_STARTUPS (10:30:100), DOOR_ALIVE_SECONDS (30; 0: no
# keep-alive probes), DOOR_AUTHORIZE (1: the public keys in your ~/.ssh open the door
# too). See README.md beside this file.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

port=${DOOR_PORT:-2222}
listen=${DOOR_LISTEN:-127.0.0.1}
user=${DOOR_USER:-reader}
dir=${DOOR_DIR:-$root/build/door}
reader=${DOOR_READER:-$root/build/bin/nocturnix}
issue=${DOOR_ISSUE:-$root/build/issue}
charset=${DOOR_CHARSET:-utf8}
memory_mib=${DOOR_MEMORY_MIB:-256}
processes=${DOOR_PROCESSES:-1000}
per_source=${DOOR_PER_SOURCE:-10}
max_startups=${DOOR_MAX_STARTUPS:-10:30:100}
alive_seconds=${DOOR_ALIVE_SECONDS:-30}
authorize=${DOOR_AUTHORIZE:-1}

fail() {
    echo "door: $*" >&2
    exit 1
}

# A value that goes into the config or the forced command must be plain: no
# quotes, spaces or shell characters, so it means the same to sshd and to sh.
plain_value() {
    case "$2" in
    "" | *[!A-Za-z0-9/._:+-]*) fail "$1 '$2' may hold only letters, digits and / . _ : + -" ;;
    esac
}

number() {
    case "$2" in
    "" | *[!0-9]*) fail "$1 '$2' is not a number" ;;
    esac
}

# The process ids whose parent is $1 (read by the shell alone: it runs once for each
# process of the machine).
children_of() {
    parent=$1
    for stat in /proc/[0-9]*/stat; do
        { read -r line <"$stat"; } 2>/dev/null || continue
        # After the command's closing parenthesis: the state, then the parent.
        # shellcheck disable=SC2086
        set -- ${line##*) }
        [ "$2" = "$parent" ] || continue
        pid=${stat#/proc/}
        echo "${pid%/stat}"
    done
}

running_pid() {
    [ -f "$dir/sshd.pid" ] || return 1
    pid=$(cat "$dir/sshd.pid")
    number "pid file $dir/sshd.pid:" "$pid"
    [ -d "/proc/$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = sshd ] || return 1
    echo "$pid"
}

stop() {
    pid=$(running_pid) || {
        echo "door: not running"
        rm -f "$dir/sshd.pid"
        return 0
    }
    sessions=$(children_of "$pid")
    kill "$pid"
    # Each session's sshd hangs up its terminal, and the hang-up ends the reader.
    # shellcheck disable=SC2086
    [ -z "$sessions" ] || kill $sessions 2>/dev/null || true
    i=0
    while [ -d "/proc/$pid" ] && [ $i -lt 50 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    [ -d "/proc/$pid" ] && fail "sshd $pid did not stop"
    rm -f "$dir/sshd.pid"
    echo "door: stopped"
}

# The account every reader runs as: made where it is missing (a system account with
# no password, whose shell runs only the forced command).
ensure_account() {
    if ! id "$user" >/dev/null 2>&1; then
        [ "$(id -u)" = 0 ] || fail "no account '$user'; making it needs root"
        useradd --system --no-create-home --home-dir / --shell /bin/sh --password '*' \
            --comment "nocturnix door" "$user"
        echo "door: made the account '$user'"
    fi
    shell=$(getent passwd "$user" | cut -d: -f7)
    [ -x "$shell" ] || fail "the account '$user' has the shell '$shell', which sshd cannot run the reader with"
    if [ "$(id -u)" != 0 ] && [ "$(id -un)" != "$user" ]; then
        fail "only root can run a door for another account; DOOR_USER=$(id -un) runs it as you"
    fi
}

# The issue folder is the readers' to read, never to write.
check_issue() {
    [ -f "$issue/ZEB1.DAT" ] || fail "no issue in $issue (make issue builds it)"
    [ -x "$reader" ] || fail "no reader at $reader"
    # A door run as yourself (a test) reads your own files.
    [ "$(id -u "$user")" = "$(id -u)" ] && return 0
    writable=$(find "$issue" \( -perm /022 -o -user "$user" \) -print -quit)
    [ -z "$writable" ] || fail "the account '$user' could change $writable"
}

# sshd takes the visitor's public key only from folders that nobody but root and the
# account may change, all the way up (StrictModes): not from under /tmp, say.
check_dir() {
    d=$(cd "$dir" && pwd -P)
    uid=$(id -u "$user")
    while :; do
        owner=$(stat -c %u "$d")
        if [ -n "$(find "$d" -maxdepth 0 -perm /022)" ] ||
            { [ "$owner" != 0 ] && [ "$owner" != "$uid" ]; }; then
            fail "sshd takes no key from under $d, which others may change: set DOOR_DIR elsewhere"
        fi
        [ "$d" != / ] || break
        d=$(dirname "$d")
    done
}

# Keys are made once: the host's, and a visitor's that opens the door.
make_keys() {
    mkdir -p "$dir"
    chmod 755 "$dir"
    check_dir
    [ -f "$dir/host_ed25519_key" ] ||
        ssh-keygen -q -t ed25519 -N '' -C "nocturnix door host" -f "$dir/host_ed25519_key"
    [ -f "$dir/visitor_key" ] ||
        ssh-keygen -q -t ed25519 -N '' -C "nocturnix door visitor" -f "$dir/visitor_key"
    chmod 600 "$dir/host_ed25519_key" "$dir/visitor_key"
    # Started with sudo: the visitor's key is the sudoer's to use.
    [ -z "${SUDO_USER:-}" ] || chown "$SUDO_USER" "$dir/visitor_key" "$dir/visitor_key.pub"
    chmod 644 "$dir/host_ed25519_key.pub" "$dir/visitor_key.pub"

    keys="$dir/visitor_key.pub"
    own_keys=0
    if [ "$authorize" = 1 ]; then
        # Whoever starts the door may use the keys they already have (sudo: theirs).
        home=$(getent passwd "${SUDO_USER:-$(id -un)}" | cut -d: -f6)
        for k in "$home"/.ssh/id_ed25519.pub "$home"/.ssh/id_ecdsa.pub "$home"/.ssh/id_rsa.pub; do
            [ -f "$k" ] && keys="$keys $k" && own_keys=1
        done
    fi
    # shellcheck disable=SC2086
    cat $keys >"$dir/authorized_keys.new"
    chmod 644 "$dir/authorized_keys.new"
    mv "$dir/authorized_keys.new" "$dir/authorized_keys"

    # The host as a client knows it, so a test can check the host key strictly.
    printf '[%s]:%s %s\n' "$listen" "$port" "$(cut -d' ' -f1-2 "$dir/host_ed25519_key.pub")" \
        >"$dir/known_hosts"
}

write_config() {
    root_login=no
    [ "$(id -u "$user")" = 0 ] && root_login=prohibit-password
    cat >"$dir/sshd_config.new" <<EOF
# The nocturnix door, written by tools/door/door.sh (every start writes it again).
ListenAddress $listen:$port
HostKey $dir/host_ed25519_key
PidFile $dir/sshd.pid

# Who comes in: the door's account, by key only.
AllowUsers $user
PermitRootLogin $root_login
AuthenticationMethods publickey
AuthorizedKeysFile $dir/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitEmptyPasswords no
UsePAM no
StrictModes yes
MaxAuthTries 3
LoginGraceTime 20
MaxStartups $max_startups
PerSourceMaxStartups $per_source
PerSourceNetBlockSize 32:128

# What they get: the reader on a terminal, nothing else.
ForceCommand exec $here/door-session $reader $issue $charset $memory_mib $processes
PermitTTY yes
DisableForwarding yes
PermitTunnel no
PermitUserEnvironment no
PermitUserRC no
AcceptEnv LANG LC_*
PrintMotd no
PrintLastLog no
Banner none

# A peer that vanished without a word (a network cut) is found after three probes
# unanswered; each probe costs a packet each way (0: no probes).
ClientAliveInterval $alive_seconds
ClientAliveCountMax 3
EOF
    mv "$dir/sshd_config.new" "$dir/sshd_config"
}

start() {
    plain_value DOOR_LISTEN "$listen"
    plain_value DOOR_USER "$user"
    plain_value DOOR_DIR "$dir"
    plain_value DOOR_READER "$reader"
    plain_value DOOR_ISSUE "$issue"
    number DOOR_PORT "$port"
    number DOOR_MEMORY_MIB "$memory_mib"
    number DOOR_PROCESSES "$processes"
    number DOOR_PER_SOURCE "$per_source"
    number DOOR_ALIVE_SECONDS "$alive_seconds"
    plain_value DOOR_MAX_STARTUPS "$max_startups"
    case "$charset" in utf8 | ascii | cp437) ;; *) fail "DOOR_CHARSET is utf8, ascii or cp437" ;; esac
    sshd=$(command -v sshd || echo /usr/sbin/sshd)
    [ -x "$sshd" ] || fail "no sshd (Debian's openssh-server)"

    if pid=$(running_pid); then
        fail "already running (pid $pid); door.sh stop first"
    fi
    ensure_account
    check_issue
    make_keys
    write_config
    # sshd wants its privilege separation folder when it runs as root.
    [ "$(id -u)" != 0 ] || mkdir -p /run/sshd
    "$sshd" -t -f "$dir/sshd_config" || fail "sshd refused the config $dir/sshd_config"
    rm -f "$dir/sshd.pid"
    "$sshd" -f "$dir/sshd_config" -E "$dir/sshd.log" ||
        fail "sshd did not start: $(tail -n 3 "$dir/sshd.log")"
    i=0
    until running_pid >/dev/null; do
        [ $i -lt 50 ] || fail "sshd wrote no pid file: $(tail -n 3 "$dir/sshd.log")"
        sleep 0.1
        i=$((i + 1))
    done
    echo "door: open on $listen:$port for the account '$user' (log: $dir/sshd.log)"
    echo "  ssh -p $port -i $dir/visitor_key $user@$listen"
    if [ "$own_keys" = 1 ]; then
        echo "  ssh -p $port $user@$listen    (your own key opens it too)"
    fi
}

case "${1:-}" in
start) start ;;
stop) stop ;;
*)
    echo "usage: door.sh start|stop" >&2
    exit 2
    ;;
esac

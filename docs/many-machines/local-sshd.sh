#!/usr/bin/env bash
# Starts a throwaway ssh server on 127.0.0.1, runs a command that logs in
# through it, then stops the server and removes every file it made.
#
#   local-sshd.sh COMMAND [ARG...]
#
# Needs Debian's openssh-server (root, or your own user alone). The server
# listens on a free port with a host key, configuration and authorized key of
# its own, and a login through it finds the PATH you have here, as a machine
# with vellum-cli installed would. COMMAND runs in the current folder with
# SSHLOGIN set to the ssh command of such a login (GNU parallel's --sshlogin
# form: prefix "1/" for one job at a time) and LOCAL_SSHD_DIR naming the
# server's folder (its log is sshd.log). Exits with COMMAND's status, or 77
# when the server cannot start here, saying what was missing.
set -euo pipefail

if [[ $# -lt 1 ]]; then
    sed -n '2,14p' "$0" >&2
    exit 2
fi
cannot_start() {
    echo "local-sshd: cannot start an ssh server here: $*" >&2
    exit 77
}
sshd=$(command -v sshd || echo /usr/sbin/sshd)
[[ -x $sshd ]] || cannot_start "sshd is missing (Debian package openssh-server)"
command -v ssh-keygen >/dev/null || cannot_start "ssh-keygen is missing (Debian package openssh-client)"

dir=$(mktemp -d "${TMPDIR:-/tmp}/local-sshd.XXXXXX")
pid=
stop() {
    if [[ -n $pid ]]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT TERM HUP

ssh-keygen -q -t ed25519 -N '' -C local-sshd-host -f "$dir/host_key"
ssh-keygen -q -t ed25519 -N '' -C local-sshd-login -f "$dir/login_key"
cp "$dir/login_key.pub" "$dir/authorized_keys"
# As root, sshd wants its privilege separation folder, which the system's
# own service makes at boot; it is left in place for other servers.
if [[ $(id -u) -eq 0 ]]; then
    mkdir -p -m 755 /run/sshd
fi

# A free port: try one at random until sshd can listen on it.
for attempt in 1 2 3 4 5; do
    port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    cat > "$dir/sshd_config" <<EOF
Port $port
ListenAddress 127.0.0.1
HostKey $dir/host_key
PidFile none
AuthorizedKeysFile $dir/authorized_keys
AuthenticationMethods publickey
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PermitRootLogin prohibit-password
StrictModes no
SetEnv "PATH=$PATH"
EOF
    "$sshd" -D -e -f "$dir/sshd_config" 2> "$dir/sshd.log" &
    pid=$!
    # Ready when it accepts a connection; an sshd that has ended will not.
    for _ in $(seq 50); do
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && break
    wait "$pid" 2>/dev/null || true
    pid=
    grep -q 'Address already in use' "$dir/sshd.log" || break
done
if [[ -z $pid ]]; then
    tail -n 20 "$dir/sshd.log" >&2
    cannot_start "sshd did not start"
fi

echo "[127.0.0.1]:$port $(cat "$dir/host_key.pub")" > "$dir/known_hosts"
export LOCAL_SSHD_DIR=$dir SSHLOGIN="ssh -F none -p $port -i $dir/login_key -o IdentitiesOnly=yes -o BatchMode=yes -o UserKnownHostsFile=$dir/known_hosts 127.0.0.1"
$SSHLOGIN true 2>> "$dir/sshd.log" || {
    tail -n 20 "$dir/sshd.log" >&2
    cannot_start "a login through sshd with the key made for it failed"
}

status=0
"$@" || status=$?
exit "$status"

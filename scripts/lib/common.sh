# shellcheck shell=bash
# Shared by the commands in scripts/: package installation, the Wine runtime, the private Wine
# prefix and the virtual display. Source it; it defines functions and a few variables only.

VX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
VX_CACHE=${VX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/volarix}
# A prefix named by the caller is that one; otherwise a run takes the first default one that no
# other run holds (vx_take_prefix).
VX_PREFIX_CHOSEN=${VX_PREFIX_NAME:+1}
VX_PREFIX_NAME=${VX_PREFIX_NAME:-default}

say() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }
fail() {
    printf 'error: %s\n' "$*" >&2
    exit 1
}

as_root() {
    if [ "$(id -u)" = 0 ]; then
        # shellcheck disable=SC2016 # $0 is the inner shell's, the folder passed to it
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        fail "installing packages needs root; run this as root or install sudo"
    fi
}

VX_PACKAGES=(
    g++-mingw-w64-i686-win32 cmake ninja-build
    wine wine32:i386 wine64 fonts-wine fonts-dejavu-core xvfb
    doctest-dev imagemagick fp-utils libchm-bin
    clang-format clang-tidy shellcheck x11-utils xdotool python3
    pulseaudio pulseaudio-utils libcap2-bin
)

package_missing() {
    [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" != "install ok installed" ]
}

vx_install_packages() {
    local missing=() package
    for package in "${VX_PACKAGES[@]}"; do
        package_missing "$package" && missing+=("$package")
    done
    [ ${#missing[@]} = 0 ] && return 0
    say "installing ${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        as_root dpkg --add-architecture i386
    fi
    as_root apt-get update -qq >/dev/null || fail "apt-get update failed; check the network and the package sources"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >"$VX_CACHE/apt.log" 2>&1 ||
        fail "installing packages failed; see $VX_CACHE/apt.log"
}

# Wine's 32-bit loader runs natively where the kernel allows it; elsewhere it runs under qemu-i386
# from a private tree, because Wine starts every child process through `wine-preloader`.
VX_RUNTIME=$VX_CACHE/runtime
native_32bit() {
    [ -z "${VX_EMULATE:-}" ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}

fetch_qemu() {
    local qemu=$VX_RUNTIME/qemu/usr/bin/qemu-i386
    [ -x "$qemu" ] && return 0
    say "fetching qemu-user from bookworm-backports (this kernel cannot run 32-bit programs)"
    local work=$VX_CACHE/qemu-fetch mirror
    rm -rf "$work" && mkdir -p "$work/lists/partial" "$work/archives/partial"
    # shellcheck disable=SC2016 # the format is apt's own, not the shell's
    mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Codename: bookworm' | head -n1)
    [ -n "$mirror" ] || fail "apt knows no bookworm mirror to take qemu-user from"
    echo "deb $mirror bookworm-backports main" >"$work/sources.list"
    local opts=(-o "Dir::Etc::sourcelist=$work/sources.list" -o "Dir::Etc::sourceparts=-"
        -o "Dir::State::lists=$work/lists" -o "Dir::Cache::archives=$work/archives")
    apt-get "${opts[@]}" update -qq >/dev/null 2>&1 || fail "could not read bookworm-backports"
    (cd "$work" && apt-get "${opts[@]}" download -qq qemu-user/bookworm-backports >/dev/null 2>&1) ||
        fail "could not download qemu-user from bookworm-backports"
    mkdir -p "$VX_RUNTIME/qemu"
    dpkg -x "$work"/qemu-user_*.deb "$VX_RUNTIME/qemu"
    [ -x "$qemu" ] || fail "the qemu-user package holds no qemu-i386"
    rm -rf "$work"
}

vx_setup_runtime() {
    if native_32bit; then
        VX_WINE=(/usr/lib/wine/wine)
        VX_WINESERVER=/usr/lib/wine/wineserver
        return 0
    fi
    fetch_qemu
    local dir=$VX_RUNTIME/lib/wine
    if [ ! -x "$dir/wine-preloader" ]; then
        mkdir -p "$dir"
        cp /usr/lib/wine/wine "$dir/wine"
        printf '#!/bin/sh\nWINELOADERNOEXEC=1 exec "%s" "$@"\n' "$VX_RUNTIME/qemu/usr/bin/qemu-i386" >"$dir/wine-preloader"
        chmod +x "$dir/wine-preloader"
        ln -sfn /usr/lib/wine/wineserver64 "$dir/wineserver"
        ln -sfn /usr/lib/i386-linux-gnu "$VX_RUNTIME/lib/i386-linux-gnu"
        ln -sfn /usr/share "$VX_RUNTIME/share"
    fi
    VX_WINE=("$dir/wine-preloader" "$dir/wine")
    VX_WINESERVER=$dir/wineserver
}

# The virtual display. Tests always get a private Xvfb ("own"); scripts/run uses the user's display
# when there is one. An Xvfb started here is ended by vx_cleanup.
VX_STARTED_XVFB=
free_display_number() {
    local n
    for n in $(seq 90 400); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo "$n"; return; }
    done
    fail "no free display number for a virtual display"
}

# Starts Xvfb on $DISPLAY. False when it is not this Xvfb that answers there: two runs that start
# at once may pick the same free number, and only one server takes the display's lock file.
start_xvfb() {
    local lock=/tmp/.X${DISPLAY#:}-lock
    Xvfb "$DISPLAY" -screen 0 1280x900x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
    VX_STARTED_XVFB=$!
    for _ in $(seq 100); do
        kill -0 "$VX_STARTED_XVFB" 2>/dev/null || break
        if [ "$({ tr -d ' \n' <"$lock"; } 2>/dev/null)" = "$VX_STARTED_XVFB" ] && xdpyinfo >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    kill "$VX_STARTED_XVFB" 2>/dev/null
    wait "$VX_STARTED_XVFB" 2>/dev/null
    VX_STARTED_XVFB=
    return 1
}

vx_start_display() {
    if [ -n "${VX_DISPLAY:-}" ]; then
        export DISPLAY=$VX_DISPLAY
    elif [ "${1:-}" = own ] || [ -z "${DISPLAY:-}" ]; then
        for _ in $(seq 20); do
            DISPLAY=:$(free_display_number)
            export DISPLAY
            start_xvfb && return 0
        done
        fail "no virtual display could be started"
    fi
    xdpyinfo >/dev/null 2>&1 && return 0
    start_xvfb || fail "the virtual display $DISPLAY did not start"
}

# Two runs at once (two clones, or the tests beside scripts/run) never share a prefix: each holds a
# lock on its prefix while it runs, and one whose prefix was not named takes the next free default.
vx_take_prefix() {
    local name=$VX_PREFIX_NAME number=1
    while :; do
        exec {VX_PREFIX_LOCK}>"$VX_CACHE/prefix-$name.lock"
        flock -n "$VX_PREFIX_LOCK" && break
        exec {VX_PREFIX_LOCK}>&-
        [ -n "$VX_PREFIX_CHOSEN" ] && fail "another run is using the Wine prefix $name"
        number=$((number + 1))
        name=$VX_PREFIX_NAME-$number
    done
    VX_PREFIX_NAME=$name
}

vx_wine_env() {
    export WINEPREFIX=$VX_CACHE/prefix-$VX_PREFIX_NAME
    export WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winmm=n,b}
    export WINESERVER=$VX_WINESERVER
}

wine_reg() { "${VX_WINE[@]}" reg add "$@" /f >/dev/null 2>&1; }

# Bump when the recipe below changes, so that cached prefixes are made again.
VX_PREFIX_RECIPE=1
# Fills the new prefix that WINEPREFIX names.
fill_template_prefix() {
    "${VX_WINE[@]}" wineboot -i >/dev/null 2>&1
    "${VX_WINE[@]}" winecfg -v winxp >/dev/null 2>&1
    cp /usr/share/wine/fonts/*.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
        "$WINEPREFIX/drive_c/windows/Fonts/"
    wine_reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
        /v Tahoma /t REG_MULTI_SZ /d 'DejaVuSans.ttf,DejaVu Sans'
    wine_reg 'HKCU\Software\Wine\Explorer' /v Desktop /d shell
    wine_reg 'HKCU\Software\Wine\Explorer\Desktops' /v shell /d 1280x900
    "$VX_WINESERVER" -w
}

make_template_prefix() {
    local template=$VX_CACHE/prefix-template
    [ "$(cat "$template/.volarix-recipe" 2>/dev/null)" = "$VX_PREFIX_RECIPE" ] && return 0
    say "creating a Wine prefix for Volarix (once; it is kept in $VX_CACHE)"
    rm -rf "$template"
    WINEPREFIX=$template fill_template_prefix || fail "creating the Wine prefix failed"
    [ -f "$template/system.reg" ] || fail "wineboot made no prefix in $template"
    echo "$VX_PREFIX_RECIPE" >"$template/.volarix-recipe"
}

# VX_FRESH_PREFIX=1 starts from the template again, so that nothing an earlier run left in the
# registry or on drive C: (settings, a start-with-Windows entry, an installed copy) reaches this one.
# Runs that start at once take turns here, so that none copies a template still being made.
vx_setup_prefix() {
    local lock
    exec {lock}>"$VX_CACHE/prefix-template.lock"
    flock "$lock"
    make_template_prefix
    if [ -n "${VX_FRESH_PREFIX:-}" ] ||
        [ "$(cat "$WINEPREFIX/.volarix-recipe" 2>/dev/null)" != "$VX_PREFIX_RECIPE" ]; then
        rm -rf "$WINEPREFIX"
        cp -a "$VX_CACHE/prefix-template" "$WINEPREFIX"
    fi
    exec {lock}>&-
}

# The server checks for a release on the maker's web host. In this prefix every web request for
# another machine goes to a proxy on loopback where nothing listens, so neither tests nor
# scripts/run reach the network; loopback itself is reached directly, and tests that serve a
# release description under the maker's name set their own loopback proxy.
keep_web_traffic_local() {
    local key='HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings'
    wine_reg "$key" /v ProxyEnable /t REG_DWORD /d 1
    wine_reg "$key" /v ProxyServer /d 127.0.0.1:1
    wine_reg "$key" /v ProxyOverride /d '127.0.0.1;localhost'
}

# Everything that running a program under Wine needs: packages, runtime, display, prefix.
vx_setup() {
    mkdir -p "$VX_CACHE"
    vx_install_packages
    vx_setup_runtime
    vx_start_display "${1:-}"
    vx_take_prefix
    vx_wine_env
    vx_setup_prefix
    trap vx_cleanup EXIT
    "$VX_WINESERVER" -p >/dev/null 2>&1
    # Wine's background services start with the first program; start them now, detached. Plain
    # wineboot would also start what the prefix's Run keys name, as Windows does at logon.
    "${VX_WINE[@]}" wineboot --init >/dev/null 2>&1 </dev/null
    keep_web_traffic_local
}

# A private sound server with one null sink, so that Wine's own mixer has a device to show. It has
# its own folder, socket and cookie, reads no user configuration and never autospawns; the Wine
# processes started after this reach it, and only it, through PULSE_SERVER. Ended by vx_cleanup.
VX_PULSE_SINK=Volarix-Test
VX_STARTED_PULSEAUDIO='' VX_PULSE_DIR=''
vx_start_pulseaudio() {
    VX_PULSE_DIR=$(mktemp -d "${TMPDIR:-/tmp}/volarix-pulse.XXXXXX")
    local dir=$VX_PULSE_DIR
    head -c 256 /dev/urandom >"$dir/cookie"
    echo 'autospawn = no' >"$dir/client.conf"
    printf '%s\n' "load-module module-native-protocol-unix socket=$dir/native auth-cookie=$dir/cookie" \
        "load-module module-null-sink sink_name=volarix_test sink_properties=device.description=$VX_PULSE_SINK" \
        'set-default-sink volarix_test' >"$dir/server.pa"
    export PULSE_SERVER=unix:$dir/native PULSE_COOKIE=$dir/cookie PULSE_CLIENTCONFIG=$dir/client.conf
    export PULSE_RUNTIME_PATH=$dir/runtime PULSE_STATE_PATH=$dir/state
    # Without a display or a session bus it announces itself nowhere. As root it warns and runs.
    env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME="$dir" XDG_CONFIG_HOME="$dir/config" \
        XDG_RUNTIME_DIR="$dir/runtime" pulseaudio --daemonize=no --exit-idle-time=-1 -n \
        -F "$dir/server.pa" --use-pid-file=no --disable-shm=yes --realtime=no --high-priority=no \
        --log-target=file:"$dir/server.log" </dev/null >/dev/null 2>&1 &
    VX_STARTED_PULSEAUDIO=$!
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && return 0
        kill -0 "$VX_STARTED_PULSEAUDIO" 2>/dev/null || break
        sleep 0.1
    done
    cat "$dir/server.log" >&2 2>/dev/null
    fail "the private PulseAudio server did not start; its log is above"
}

vx_cleanup() {
    [ -n "${WINEPREFIX:-}" ] && "$VX_WINESERVER" -k >/dev/null 2>&1
    if [ -n "$VX_STARTED_PULSEAUDIO" ]; then
        kill "$VX_STARTED_PULSEAUDIO" 2>/dev/null
        wait "$VX_STARTED_PULSEAUDIO" 2>/dev/null
        rm -rf "$VX_PULSE_DIR"
    fi
    if [ -n "$VX_STARTED_XVFB" ]; then
        kill "$VX_STARTED_XVFB" 2>/dev/null
        wait "$VX_STARTED_XVFB" 2>/dev/null
    fi
    return 0
}

# Builds the help file of a preset again in a process without CAP_SYS_ADMIN, as in an ordinary
# container, so that a build that needs a namespace, a mount or a chroot fails here. Root drops it
# with capsh; any other user's process holds none.
vx_build_help_unprivileged() {
    local dir=$VX_BUILD_ROOT/$1
    say "building the help file ($1) without CAP_SYS_ADMIN"
    rm -f "$dir/bin/Volarix.chm"
    if [ "$(id -u)" = 0 ]; then
        # shellcheck disable=SC2016 # $0 is the inner shell's, the folder passed to it
        capsh --drop=cap_sys_admin -- -c 'cmake --build "$0" --target help_file' "$dir"
    else
        cmake --build "$dir" --target help_file
    fi || fail "building the help file without CAP_SYS_ADMIN failed; the message is above"
}

# Configures and builds one preset into $VX_BUILD_ROOT/<preset> (build/ by default). VX_TARGETS
# limits the build to some targets, for working on one part of the tree while others change.
VX_BUILD_ROOT=${VX_BUILD_ROOT:-$VX_ROOT/build}
vx_build_preset() {
    local preset=$1 dir=$VX_BUILD_ROOT/$1
    if [ ! -f "$dir/build.ninja" ]; then
        say "configuring the $preset build"
        cmake --preset "$preset" -B "$dir" -S "$VX_ROOT" >"$VX_CACHE/configure-$preset.log" 2>&1 ||
            { cat "$VX_CACHE/configure-$preset.log" >&2; fail "configuring the $preset build failed"; }
    fi
    say "building ($preset)"
    # shellcheck disable=SC2086
    cmake --build "$dir" ${VX_TARGETS:+--target $VX_TARGETS} ||
        fail "the $preset build failed; the compiler's message is above"
}

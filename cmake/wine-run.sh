#!/bin/sh
# Runs a Windows program of the test build under 64-bit Wine.
# WINEPREFIX defaults to a prefix inside the build tree of the program.
if [ -z "$WINEPREFIX" ]; then
    dir=$(cd "$(dirname "$1")" && pwd)
    while [ "$dir" != "/" ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
    [ "$dir" = "/" ] && dir=$(cd "$(dirname "$1")" && pwd)
    export WINEPREFIX="$dir/wineprefix"
fi
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
# Without a window manager Wine waits about 2 s for every top-level window
# to be shown; unmanaged windows need no such wait. Set once per prefix.
if [ ! -f "$WINEPREFIX/.qx-unmanaged" ]; then
    mkdir -p "$WINEPREFIX"
    /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 &&
        touch "$WINEPREFIX/.qx-unmanaged"
fi
exec /usr/lib/wine/wine64 "$@"

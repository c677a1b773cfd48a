# shellcheck shell=bash
# What the package tests share: their one way to count checks, and the
# lintian check; sourced, not run.
#   check WHAT COMMAND...   runs COMMAND, says "ok: WHAT" or "FAILED: WHAT"
#   checks_end NAME         says how many passed and failed; false if any failed
# A program run as a check has RUVELLO_CHECK_TIMEOUT seconds (300 unless set):
# a hang fails that check by name and the others still run. The shell
# functions run as checks only read files.
passed=0
failed=0
check() {
    local what=$1 status=0
    shift
    if [ "$(type -t "$1")" = file ]; then
        timeout --kill-after=10 "${RUVELLO_CHECK_TIMEOUT:-300}" "$@" || status=$?
    else
        "$@" || status=$?
    fi
    if [ "$status" -eq 0 ]; then
        echo "ok: $what"
        passed=$((passed + 1))
    else
        [ "$status" -ne 124 ] || echo "timed out after ${RUVELLO_CHECK_TIMEOUT:-300} s"
        echo "FAILED: $what"
        failed=$((failed + 1))
    fi
}

checks_end() {
    echo "$1: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

#   lintian_clean DEB [RELEASE]
# lintian's own verdict on DEB, with no error and no warning allowed: its
# exit status, so a lintian that is missing or crashes fails too. A package
# for another Debian release than this machine's is judged by that release's
# lintian, in its clean build root (scripts/build-root).
lintian_clean() {
    local deb=$1 release=${2:-}
    local options=(--tag-display-limit 0 --info --display-info --fail-on error,warning)
    if [ -n "$release" ] && [ "$release" != "$(scripts/release-version --codename)" ]; then
        scripts/build-root "$release" "$(dirname "$deb")" lintian "${options[@]}" "${deb##*/}"
        return
    fi
    if ! command -v lintian >/dev/null; then
        echo "lintian is not installed"
        return 1
    fi
    lintian "${options[@]}" "$deb"
}

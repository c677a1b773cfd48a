# shellcheck shell=bash
# What the package tests share: their one way to count checks, and the
# lintian check; sourced, not run.
#   check WHAT COMMAND...   runs COMMAND, says "ok: WHAT" or "FAILED: WHAT"
#   checks_end NAME         says how many passed and failed; false if any failed
passed=0
failed=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
        passed=$((passed + 1))
    else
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

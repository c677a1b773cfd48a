# The package tests' one way to count checks; sourced, not run.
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

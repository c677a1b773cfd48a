# The package tests' one way to count checks; sourced, not run.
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

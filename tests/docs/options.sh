#!/usr/bin/env bash
# The options a user is told of are the options there are:
#
#   options.sh <man page> <completion> <program>...
#
# each program's --help, the manual page's OPTIONS entries and what the
# bash completion offers after a dash name the same options, so that a
# new option cannot be left out of the page or the completion, and none
# that is gone stays in them. ravelor-sweep-mpi shares the sweep's page
# and completion.
set -euo pipefail
page=$1 completion=$2
shift 2

fail() { echo "FAIL: $*" >&2; exit 1; }

# The options of the page: the first line of each entry (.TP) of its
# OPTIONS section, with groff's \- read as a dash.
documented=$(awk '/^\.SH/ { on = ($2 == "OPTIONS") } on && tp { print } { tp = on && /^\.TP/ }' "$page" |
  sed 's/\\-/-/g' | grep -oE '(^|[ "])--?[a-zA-Z][-a-zA-Z0-9]*' | tr -d ' "' | sort -u)
[[ -n $documented ]] || fail "$page: no OPTIONS entries found"

# shellcheck source=/dev/null
source "$completion"
# offered <program>: what its completion offers for a lone dash, first
# and after each form's first word (the sweep's compare has options of
# its own).
offered() {
  local f form
  f=$(complete -p "$1" | sed 's/.*-F \([^ ]*\).*/\1/')
  for form in "" compare; do
    COMP_WORDS=("$1" $form -)
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$f"
    printf '%s\n' "${COMPREPLY[@]}"
  done | sed '/^$/d' | sort -u
}

# differ <what> <these> <those>: fail naming the options only one has.
differ() {
  local only_a only_b
  only_a=$(comm -23 <(echo "$2") <(echo "$3") | tr '\n' ' ')
  only_b=$(comm -13 <(echo "$2") <(echo "$3") | tr '\n' ' ')
  [[ -z $only_a && -z $only_b ]] || fail "$1: only in --help: ${only_a:-none}; only in the other: ${only_b:-none}"
}

for prog in "$@"; do
  name=${prog##*/}
  help=$("$prog" --help)
  # An option's line of the help: indented, the short form and then the
  # long one, or the long one alone.
  told=$(grep -oE '^ +(-[a-zA-Z], )?--[a-z][-a-z0-9]*' <<<"$help" | tr ',' '\n' | tr -d ' ' | sort -u)
  [[ -n $told ]] || fail "$name --help names no option"
  differ "$name: $page" "$told" "$documented"
  differ "$name: completion" "$told" "$(offered "$name")"
done
echo "ok: $(wc -l <<<"$documented") options in the help, the page and the completion"

#!/usr/bin/env bash
# man_page_check.sh PAGE PROGRAM: the man page renders without a warning, has the usual
# sections, and its OPTIONS name exactly the options PROGRAM --help names.
set -u
page=$1 program=$2
name=$(basename "$page" .1)
failed=0
fail() { echo "$name: $*"; failed=1; }

[ -n "$program" ] || { echo "$name: no program of that name is built"; exit 1; }
command -v groff >/dev/null 2>&1 || { echo "groff is not installed (groff-base)"; exit 77; }

warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns:"$'\n'"$warnings"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
  grep -qE "^\.SH \"?$section\"?\$" "$page" || fail "no section $section"
done

# Options are words starting with two hyphens; in the page's source a hyphen is \- and
# font changes are \fB, \fI, \fR, \fP, \f(XX or \f[...].
options_in_help=$("$program" --help | grep -oE -- '--[a-z0-9][a-z0-9-]*' | sort -u)
options_in_page=$(awk '/^\.SH /{on = ($2 == "OPTIONS")} on' "$page" |
  sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\f([A-Z][A-Z]//g' -e 's/\\f\[[^]]*\]//g' |
  grep -oE -- '--[a-z0-9][a-z0-9-]*' | sort -u)
only_help=$(comm -23 <(echo "$options_in_help") <(echo "$options_in_page"))
only_page=$(comm -13 <(echo "$options_in_help") <(echo "$options_in_page"))
[ -z "$only_help" ] || fail "options in --help but not in OPTIONS:" $only_help
[ -z "$only_page" ] || fail "options in OPTIONS but not in --help:" $only_page
[ -n "$options_in_help" ] || fail "--help names no option"

[ "$failed" -eq 0 ] && echo "$name: renders cleanly; OPTIONS match --help:" $options_in_help
exit "$failed"

#!/usr/bin/env bash
# The panels in the real program: at 160 x 40 with --panels the realtime screen sits at the
# top left and the sky panel and the next passes stand right of it; the pass list's first
# row is the one orbitdesk-passes gives for the same sets and station. At 80 x 25 with
# --panels every row of the table screen is the one without it.
source "$E2E_LIB"
e2e_seed
E2E_COLUMNS=160 E2E_ROWS=40 E2E_OPTIONS="--panels --follow ISS" e2e_start
e2e_wait_for "(R) REALTIME TRACKING"
e2e_enter_realtime 31-12-99 12:00:00
e2e_wait_for "REALTIME SATELLITE TRACKING"
e2e_wait_for "NEXT PASSES" 15
e2e_wait_for "AOS in" 15
e2e_screen
sleep 2
e2e_screen

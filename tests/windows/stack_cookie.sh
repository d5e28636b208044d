#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# stack_cookie.sh WINE_RUN PREFIX kestrin-stack-cookie.exe: the intact frame
# returns; the overrun one ends the program with STATUS_STACK_BUFFER_OVERRUN
# (0xC0000409, whose low byte is the exit status Wine gives), which only the
# cookie check raises: a smashed return address would end it otherwise.
set -u
wine_run=$1 prefix=$2 program=$3
out=$(sh "$wine_run" "$prefix" "$program" intact)
status=$?
if [ $status -ne 0 ] || [ "$(printf '%s' "$out" | tr -d '\r')" != returned ]; then
  echo "the intact frame did not return (status $status): $out"; exit 1
fi
out=$(sh "$wine_run" "$prefix" "$program" overrun 2>&1)
status=$?
if [ $status -ne 9 ] || [ -n "$out" ]; then
  echo "the overrun frame was not stopped by its cookie (status $status): $out"; exit 1
fi
echo "intact frame returned; overrun frame ended with STATUS_STACK_BUFFER_OVERRUN"

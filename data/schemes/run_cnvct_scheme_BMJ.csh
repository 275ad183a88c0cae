#!/bin/sh
# Stand-in for the BMJ convective-scheme run: checks the scheme input in the
# working directory and reports what it holds.
exec sh "$(dirname "$0")/check_cpdata.sh" BMJ

# Worker cases: timing. Sourced by run.sh, whose helpers they use.

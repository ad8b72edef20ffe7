# Worker cases: guard. Sourced by run.sh, whose helpers they use.

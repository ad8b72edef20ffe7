# Worker cases: layout. Sourced by run.sh, whose helpers they use.

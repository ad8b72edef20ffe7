# Worker cases: process. Sourced by run.sh, whose helpers they use.

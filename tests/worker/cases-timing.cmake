# Worker cases: timing. worker_case() is in CMakeLists.txt; the cases are in cases-timing.sh.

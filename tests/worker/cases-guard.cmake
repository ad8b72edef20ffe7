# Worker cases: guard. worker_case() is in CMakeLists.txt; the cases are in cases-guard.sh.

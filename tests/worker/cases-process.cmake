# Worker cases: process. worker_case() is in CMakeLists.txt; the cases are in cases-process.sh.

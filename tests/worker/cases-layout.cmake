# Worker cases: layout. worker_case() is in CMakeLists.txt; the cases are in cases-layout.sh.

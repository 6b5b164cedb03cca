set(BENCH_LIBS qv_host)

set(BENCH_LIBS qv_oddb)

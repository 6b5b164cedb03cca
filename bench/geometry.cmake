set(BENCH_LIBS quarvel_geometry)

# Picks on growing plans and the whole job end to end, beside shapely.
set(BENCH_LIBS quarvel_geometry)

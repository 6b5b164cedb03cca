# The bill of slabs built from the labels of a drawing.
set(BENCH_LIBS quarvel_summary)

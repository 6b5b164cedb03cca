# Pictures of a large drawing through qvhost render's renderer.
set(BENCH_LIBS qv_render)

# Drawing one slab label, as on every regeneration and every drag move.
set(BENCH_LIBS slabtag)

# Line placement across a row of slabs: the layout code with the layout
# dialog's template.
set(BENCH_LIBS quarvel_layout quarvel_resources)

#pragma once
// Entry functions of the summary-table commands.

// QV_SUMMARY: the selected slab labels summed up in the summary dialog.
void QV_SUMMARY();
// QV_TBEDIT: a drawn table reopened in the summary dialog and redrawn in place.
void QV_TBEDIT();

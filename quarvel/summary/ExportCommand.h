#pragma once
// QV_EXPORT: the cutting list of the selected labels as an XLSX or CSV file.
void QV_EXPORT();

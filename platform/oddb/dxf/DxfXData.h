#pragma once
// Extended data (group codes 1000 to 1071) between tags and result buffers.

#include <vector>

#include "oddb/OdResBuf.h"
#include "oddb/dxf/DxfTags.h"

namespace dxf {

// The extended data in tags[from...] (from a 1001 on); null when there is none.
// Tags with other codes end it.
OdResBufPtr readXData(TagSpan tags, size_t from, const TextCodec& codec);
void writeXData(TagWriter& w, const OdResBuf* xdata);

}  // namespace dxf

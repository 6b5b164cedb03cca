"""Writes the crafted drawings among the fuzzer's seeds into seeds/ (run with
/usr/bin/python3 when the crafted structures change)."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "e2e"))
import crafted  # noqa: E402

out = os.path.join(here, "seeds")
os.makedirs(out, exist_ok=True)
crafted.chain(os.path.join(out, "crafted_chain.dxf"), 12, turned=3)
crafted.fan(os.path.join(out, "crafted_fan.dxf"), 10)
crafted.huge_angles(os.path.join(out, "crafted_angles.dxf"))
crafted.huge_size(os.path.join(out, "crafted_big_text.dxf"))
crafted.missing_block(os.path.join(out, "crafted_missing_block.dxf"))
crafted.dimension_cycle(os.path.join(out, "crafted_dimension_cycle.dxf"), 3)
crafted.unbounded_lines(os.path.join(out, "crafted_unbounded_lines.dxf"))
crafted.bad_meshes(os.path.join(out, "crafted_bad_meshes.dxf"))

#pragma once
// Drags a new label into place: each sample moves the label to the cursor;
// a click appends it to the drawing, anything else deletes it.
#include "host/IcEdJig.h"

class AcSlabtag;

class NumberJig : public IcEdJig {
public:
    explicit NumberJig(AcSlabtag* label);
    ~NumberJig() override;

    // 1 when the label went into the drawing (the database owns it then);
    // 0 when the drag ended otherwise and the label was deleted.
    int start();
    DragStatus sampler() override;
    bool update() override;
    OdDbEntity* entity() const override;

private:
    AcSlabtag* m_pLabel;
};

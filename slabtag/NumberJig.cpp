#include "slabtag/NumberJig.h"

#include "slabtag/AcSlabtag.h"

NumberJig::NumberJig(AcSlabtag* label) : m_pLabel(label) {}

NumberJig::~NumberJig() = default;

int NumberJig::start() {
    // A label that the drawing did not take (no working database) is
    // deleted like a cancelled one.
    if (drag() == kNormal && append() == 0) {
        m_pLabel = nullptr;
        return 1;
    }
    // The jig holds the label's only reference (a plain new, or one detached
    // from a smart pointer).
    if (m_pLabel->numRefs() == 0)
        delete m_pLabel;
    else
        m_pLabel->release();
    m_pLabel = nullptr;
    return 0;
}

IcEdJig::DragStatus NumberJig::sampler() {
    setUserInputControls(static_cast<UserInputControls>(kGovernedByOrthoMode | kNullResponseAccepted |
                                                         kDontUpdateLastPoint | kAccept3dCoordinates));
    OdGePoint3d point(0, 0, 0);
    const DragStatus status = acquirePoint(point);
    if (status == kNormal && point.distanceTo(m_pLabel->GetPosition()) > 0.00001) m_pLabel->SetPosition(point);
    return status;
}

bool NumberJig::update() { return true; }

OdDbEntity* NumberJig::entity() const { return m_pLabel; }

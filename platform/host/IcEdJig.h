#pragma once
// Drag jig: the host asks the jig for input while the user moves the cursor
// (`move x,y` answers), lets it update its entity after each accepted sample,
// and ends on a click (a point answer), an empty answer or Escape.
#include <string>

class OdDbEntity;
class OdGePoint3d;

class IcEdJig {
public:
    enum DragStatus {
        kModeless = -17,
        kNoChange = -6,
        kCancel = -4,
        kOther = -3,
        kNull = -1,
        kNormal = 0,
        kKW1 = 1, kKW2, kKW3, kKW4, kKW5, kKW6, kKW7, kKW8, kKW9
    };
    enum UserInputControls {
        kGovernedByOrthoMode = 0x000001,
        kNullResponseAccepted = 0x000002,
        kDontEchoCancelForCtrlC = 0x000004,
        kDontUpdateLastPoint = 0x000008,
        kNoDwgLimitsChecking = 0x000010,
        kNoZeroResponseAccepted = 0x000020,
        kNoNegativeResponseAccepted = 0x000040,
        kAccept3dCoordinates = 0x000080,
        kAcceptMouseUpAsPoint = 0x000100,
        kAnyBlankTerminatesInput = 0x000200,
        kInitialBlankTerminatesInput = 0x000400,
        kAcceptOtherInputString = 0x000800,
        kGovernedByUCSDetect = 0x001000,
        kNoZDirectionOrtho = 0x002000,
        kImpliedFaceForUCSChange = 0x004000,
        kUseBasePointElevation = 0x008000,
        kDisableDirectDistanceInput = 0x010000
    };

    IcEdJig();
    virtual ~IcEdJig();

    // Runs the drag loop: for each answer calls sampler(), and update() after a
    // sample that answered kNormal. A point answer ends it with kNormal, an
    // empty answer with kNull (when accepted, else asks again), Escape or the
    // end of input with kCancel.
    DragStatus drag();
    virtual DragStatus sampler() = 0;
    virtual bool update() = 0;
    virtual OdDbEntity* entity() const = 0;
    // Appends entity() to model space of the working database and closes it;
    // the database owns it afterwards. Null id... answers 0 on success, -1 if not.
    int append();

    // Inside sampler(): the current cursor (world coordinates, the UCS's
    // plane unless 3D input is accepted). kNormal while moving or clicked;
    // kNoChange when the cursor has not moved since the last sample.
    DragStatus acquirePoint(OdGePoint3d& point);
    DragStatus acquirePoint(OdGePoint3d& point, const OdGePoint3d& basePoint);
    DragStatus acquireDist(double& distance);
    DragStatus acquireAngle(double& angle);

    void setUserInputControls(UserInputControls controls);
    UserInputControls userInputControls() const { return controls_; }
    void setDispPrompt(const char* prompt);
    const char* dispPrompt() const { return prompt_.c_str(); }
    void setKeywordList(const char* keywords);

private:
    UserInputControls controls_;
    std::string prompt_;
    std::string keywords_;
    double cursor_[3];
    double sampled_[3];
    bool haveSample_;
    bool final_;
};

/*
 * Gives classes a run-time identity and a table that ties messages to member functions. The
 * DECLARE macros go into the class and the IMPLEMENT and MESSAGE_MAP macros into one source file;
 * they produce a static class record and a static array of entries, each linked to the base
 * class's. Dispatch finds an entry for a message, then calls its thunk, which casts the target
 * back to the class that wrote the map, unpacks the parameters and calls the handler. The thunk's
 * BOOL says whether the message is settled, while the handler's own answer travels through result.
 */
#pragma once
// Run-time class information, the command target and message maps.
//
// A class lists its handlers between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP;
// each entry names a message (and for commands and notifications a code and
// a control identifier) and a thunk that calls the member function. A lookup
// walks the class's map, then its base class's, up to CCmdTarget.
#include "mfc/AfxTypes.h"

class CObject;

// One static record per class, linked to its base's record to form the inheritance chain.
struct CRuntimeClass {
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* cls) const;
    static const CRuntimeClass classCObject;
};

// Pastes the name into the member's name, so RUNTIME_CLASS(CObject) is &CObject::classCObject. It
// needs a plain class name, without a namespace in front.
#define RUNTIME_CLASS(theClass) (&theClass::class##theClass)
// Leaves the access at public, so members written after it are public until the next access
// specifier.
#define DECLARE_DYNAMIC(theClass)          \
public:                                    \
    static const CRuntimeClass class##theClass; \
    virtual const CRuntimeClass* GetRuntimeClass() const;
// The same as the DYNAMIC form: the class record holds no means of creating an object by class.
#define DECLARE_DYNCREATE(theClass) DECLARE_DYNAMIC(theClass)
// The record is built from a literal and an address, so it is initialised before any code runs and
// the order of source files does not matter.
#define IMPLEMENT_DYNAMIC(theClass, baseClass)                                                       \
    const CRuntimeClass theClass::class##theClass = {#theClass, RUNTIME_CLASS(baseClass)};           \
    const CRuntimeClass* theClass::GetRuntimeClass() const { return RUNTIME_CLASS(theClass); }
#define IMPLEMENT_DYNCREATE(theClass, baseClass) IMPLEMENT_DYNAMIC(theClass, baseClass)

class CCmdTarget;

// Calls the handler; answers whether the message counts as handled. result
// receives the handler's answer where it has one.
typedef BOOL (*AFX_MSG_THUNK)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

// One row of a map. For single identifiers nID and nLastID are equal; rows for plain window
// messages leave the code and both identifiers at 0.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND, WM_NOTIFY, another message, or WM_REFLECT_BASE + one of those
    UINT nCode;     // notification code for commands and notifications
    UINT nID;       // first control identifier
    UINT nLastID;   // last control identifier (ranges)
    AFX_MSG_THUNK thunk;
};

// Links to the base map through a function, not a pointer, so the base's static table is set up
// when it is first asked for, whatever the order of source files.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget : public CObject {
public:
    DECLARE_DYNAMIC(CCmdTarget)

    // The first entry of this object's maps that takes the message.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;

protected:
    // The static form names one class's own map and serves as the link from a derived class; the
    // virtual one below starts the lookup at the object's actual class.
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// Leaves the access at protected, so declare public members before it or restate the access.
#define DECLARE_MESSAGE_MAP()                      \
protected:                                         \
    static const AFX_MSGMAP* GetThisMessageMap();  \
    virtual const AFX_MSGMAP* GetMessageMap() const;

// Opens a function and an array that END_MESSAGE_MAP closes, so only entry macros may stand
// between them. ThisClass and TheBaseClass are the names the thunks and the closing macro rely on;
// baseClass must have a map of its own or inherit one.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                  \
        typedef theClass ThisClass;                                                    \
        typedef baseClass TheBaseClass;                                                \
        static_assert(sizeof(ThisClass) > 0, "complete class");                        \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The row with the null thunk marks the end of the array, which carries no length. It also keeps
// the array from being empty when a class lists no handlers.
#define END_MESSAGE_MAP()                                                                    \
    {0, 0, 0, 0, nullptr}};                                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                      \
    }

// An unchecked cast: it holds only because an entry is found through the maps of the target's own
// class and bases. Do not call a thunk with another object.
#define AFX_THIS_ (static_cast<ThisClass*>(t_))
// The lambda captures nothing, so it converts to the plain function pointer in the entry. The body
// must return a BOOL itself; the casts to void quiet warnings about parameters a body leaves
// unused.
#define AFX_THUNK(body) \
    [](CCmdTarget * t_, WPARAM wp_, LPARAM lp_, LRESULT * r_) -> BOOL { \
        (void)t_; (void)wp_; (void)lp_; (void)r_;                      \
        body                                                           \
    }

// Commands: void f(). A menu command and a button click both arrive as code 0.
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), AFX_THUNK((AFX_THIS_->*(memberFxn))(); return TRUE;)},
// Passes the identifier from the low word of wParam, so one handler can serve the range: with 100
// to 110 declared, a command from 104 calls it with 104.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                    \
    {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(idLast),              \
     AFX_THUNK((AFX_THIS_->*(memberFxn))(LOWORD(wp_)); return TRUE;)},
#define ON_CONTROL(code, id, memberFxn)                                             \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
     AFX_THUNK((AFX_THIS_->*(memberFxn))(); return TRUE;)},
// BN_CLICKED is 0, so this builds the same row as ON_COMMAND; listing both for one identifier
// gives two entries for the same event.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)

// Notifications: void f(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, memberFxn)                                                    \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),    \
     AFX_THUNK((AFX_THIS_->*(memberFxn))(reinterpret_cast<NMHDR*>(lp_), r_); return TRUE;)},

// Reflected to the control itself before its parent sees them. The _EX forms
// call BOOL f(); FALSE lets the parent handle the notification as well.
#define ON_CONTROL_REFLECT(code, memberFxn)                          \
    {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0,    \
     AFX_THUNK((AFX_THIS_->*(memberFxn))(); return TRUE;)},
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                       \
    {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0,    \
     AFX_THUNK(return (AFX_THIS_->*(memberFxn))() ? TRUE : FALSE;)},
// The identifiers are 0 because the control handles its own notification and needs no number to
// tell itself apart.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                     \
    {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0,                               \
     AFX_THUNK((AFX_THIS_->*(memberFxn))(reinterpret_cast<NMHDR*>(lp_), r_); return TRUE;)},
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                  \
    {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0,                               \
     AFX_THUNK(return (AFX_THIS_->*(memberFxn))(reinterpret_cast<NMHDR*>(lp_), r_) ? TRUE : FALSE;)},
#define ON_EN_SETFOCUS_REFLECT(memberFxn) ON_CONTROL_REFLECT(EN_SETFOCUS, memberFxn)

// Any message: LRESULT f(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                      \
    {static_cast<UINT>(message), 0, 0, 0,                                   \
     AFX_THUNK(*r_ = (AFX_THIS_->*(memberFxn))(wp_, lp_); return TRUE;)},

// Window messages with their usual handler names.
#define ON_WM_MOUSEWHEEL()                                                                         \
    {WM_MOUSEWHEEL, 0, 0, 0,                                                                       \
     AFX_THUNK(*r_ = AFX_THIS_->OnMouseWheel(LOWORD(wp_), GET_WHEEL_DELTA_WPARAM(wp_), CPoint(lp_)); \
               return TRUE;)},
// The ON_WM macros take no function name: the class must have a member with exactly the name used
// here, callable with these arguments. Handlers that return nothing leave *r_ as the caller set
// it.
#define ON_WM_ENABLE() \
    {WM_ENABLE, 0, 0, 0, AFX_THUNK(AFX_THIS_->OnEnable(wp_ ? TRUE : FALSE); return TRUE;)},
#define ON_WM_LBUTTONDOWN() \
    {WM_LBUTTONDOWN, 0, 0, 0, AFX_THUNK(AFX_THIS_->OnLButtonDown(static_cast<UINT>(wp_), CPoint(lp_)); return TRUE;)},
#define ON_WM_LBUTTONUP() \
    {WM_LBUTTONUP, 0, 0, 0, AFX_THUNK(AFX_THIS_->OnLButtonUp(static_cast<UINT>(wp_), CPoint(lp_)); return TRUE;)},
#define ON_WM_LBUTTONDBLCLK()             \
    {WM_LBUTTONDBLCLK, 0, 0, 0,           \
     AFX_THUNK(AFX_THIS_->OnLButtonDblClk(static_cast<UINT>(wp_), CPoint(lp_)); return TRUE;)},
#define ON_WM_RBUTTONDOWN() \
    {WM_RBUTTONDOWN, 0, 0, 0, AFX_THUNK(AFX_THIS_->OnRButtonDown(static_cast<UINT>(wp_), CPoint(lp_)); return TRUE;)},
// wParam is the key code; the low word of lParam is the repeat count and the high word holds the
// key flags.
#define ON_WM_KEYDOWN()                                                                               \
    {WM_KEYDOWN, 0, 0, 0,                                                                             \
     AFX_THUNK(AFX_THIS_->OnKeyDown(static_cast<UINT>(wp_), LOWORD(lp_), HIWORD(lp_)); return TRUE;)},
// wParam holds the other window's handle: the one losing the focus here, the one gaining it in
// ON_WM_KILLFOCUS. CWnd is not declared in this header, so it must be known where the map is
// written.
#define ON_WM_SETFOCUS() \
    {WM_SETFOCUS, 0, 0, 0, AFX_THUNK(AFX_THIS_->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wp_))); return TRUE;)},
#define ON_WM_KILLFOCUS() \
    {WM_KILLFOCUS, 0, 0, 0, AFX_THUNK(AFX_THIS_->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wp_))); return TRUE;)},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, AFX_THUNK(AFX_THIS_->OnClose(); return TRUE;)},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, AFX_THUNK(AFX_THIS_->OnDestroy(); return TRUE;)},

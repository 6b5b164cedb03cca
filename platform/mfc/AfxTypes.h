/*
 * Supplies the vocabulary that dialog code and message maps share: macros for message parameters,
 * geometry classes, and the numbers of styles, messages and notifications. A message's two
 * parameters carry packed words or a pointer; the MAKE macros build them, LOWORD, HIWORD and the
 * GET macros take them apart, and CPoint can be built straight from one. The geometry classes add
 * functions but no data to the plain structs, so their objects pass wherever the struct is
 * expected. Some constants are independent bits and others are numbers under a mask, which need
 * different tests.
 */
#pragma once
// Geometry types, window messages, styles and notification records of the
// dialog toolkit. Values follow the Windows ones so that code written against
// them reads as usual.
#include <cstdint>

#include "win/Types.h"

#define afx_msg
#define AFXAPI
#define AFX_EXT_CLASS

typedef std::uintptr_t DWORD_PTR;
typedef std::intptr_t LONG_PTR;
typedef struct __POSITION* POSITION;

#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xFFFF))
// Each half goes through WORD first, so a negative low half cannot spill into the high one:
// MAKELONG(-1, 2) is 0x0002FFFF.
#define MAKELONG(a, b) \
    (static_cast<LONG>((static_cast<DWORD>(static_cast<WORD>(a))) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
// The step through DWORD drops the sign of MAKELONG's result. Without it a high word of 0x8000 or
// more would fill the upper half of a 64-bit parameter with ones.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
// The cast to short restores the sign that LOWORD drops: 0xFFFB reads as -5, not 65531.
// Coordinates left of or above the origin need this.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))
#define GET_WHEEL_DELTA_WPARAM(wp) (static_cast<short>(HIWORD(wp)))
// Carries a 16-bit identifier in a pointer's place; higher bits of i are lost. The result must not
// be read as text.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCTSTR>(static_cast<DWORD_PTR>(static_cast<WORD>(i))))
// True for pointer values below 65536, a null pointer included. Test this before treating a
// resource name as a string.
#define IS_INTRESOURCE(p) ((reinterpret_cast<DWORD_PTR>(p) >> 16) == 0)

struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
typedef POINT* LPPOINT;

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    CPoint(POINT p) : POINT(p) {}
    // Explicit, so that a plain integer is not silently taken for a packed pair of coordinates.
    explicit CPoint(LPARAM lp) : POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)} {}
    void Offset(int dx, int dy) { x += dx; y += dy; }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int w, int h) : SIZE{w, h} {}
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // Copies through the pointer at once, so r must point to a rectangle.
    CRect(LPCRECT r) : RECT(*r) {}
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division rounds towards zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // Also true for a rectangle with swapped edges, unlike IsRectNull, which wants four zeros: (5,
    // 5, 5, 9) is empty but not null.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Left and top edges belong to the rectangle, right and bottom do not, so a point on the
    // border of two adjoining rectangles lies in just one. With swapped edges no point is inside;
    // call NormalizeRect first.
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    // Moves both opposite edges, so the width changes by twice dx: edges 10 and 20 with dx 3
    // become 7 and 23, a width of 16.
    void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    // Takes one amount per side, so the width shrinks by l + r rather than by twice one value.
    void DeflateRect(int l, int t, int r, int b) { left += l; top += t; right -= r; bottom -= b; }
    void NormalizeRect() {
        if (left > right) { LONG t = left; left = right; right = t; }
        if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
    }
    bool operator==(const RECT& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const RECT& o) const { return !(*this == o); }
    // Gives out this object itself, not a copy, so a function that takes an LPRECT writes its
    // answer straight into the rectangle.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
// Contains the WS_BORDER bit, so a nonzero AND with WS_CAPTION does not prove a caption; compare
// the masked value with the whole constant.
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_EX_CLIENTEDGE 0x00000200u
#define DS_MODALFRAME 0x80u
#define DS_SETFONT 0x40u
#define DS_CONTROL 0x0400u

// Button styles (the low nibble is the kind).
#define BS_PUSHBUTTON 0x0u
#define BS_DEFPUSHBUTTON 0x1u
#define BS_CHECKBOX 0x2u
#define BS_AUTOCHECKBOX 0x3u
#define BS_RADIOBUTTON 0x4u
#define BS_3STATE 0x5u
#define BS_AUTO3STATE 0x6u
#define BS_GROUPBOX 0x7u
#define BS_AUTORADIOBUTTON 0x9u
// The kinds are numbers, not bits: BS_AUTOCHECKBOX (3) contains the bits of both 1 and 2. Mask
// with this and compare for equality.
#define BS_TYPEMASK 0xFu
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BST_INDETERMINATE 2

// Edit, static and combo-box styles.
#define ES_LEFT 0x0u
#define ES_CENTER 0x1u
#define ES_RIGHT 0x2u
#define ES_MULTILINE 0x4u
#define ES_AUTOHSCROLL 0x80u
#define ES_READONLY 0x800u
#define ES_NUMBER 0x2000u
#define SS_LEFT 0x0u
#define SS_CENTER 0x1u
#define SS_RIGHT 0x2u
#define CBS_SIMPLE 0x1u
#define CBS_DROPDOWN 0x2u
#define CBS_DROPDOWNLIST 0x3u
// Equal to CBS_DROPDOWNLIST, so clearing the mask removes any kind before a new one is set.
#define CBS_TYPEMASK 0x3u
#define CBS_OWNERDRAWFIXED 0x10u
#define CBS_AUTOHSCROLL 0x40u
#define CBS_SORT 0x100u
#define CBS_HASSTRINGS 0x200u

// List view and tab styles.
#define LVS_ICON 0x0u
#define LVS_REPORT 0x1u
#define LVS_SMALLICON 0x2u
#define LVS_LIST 0x3u
// LVS_ICON is 0, so that view shows only as a masked value of 0.
#define LVS_TYPEMASK 0x3u
#define LVS_SINGLESEL 0x4u
#define LVS_SHOWSELALWAYS 0x8u
#define LVS_EX_GRIDLINES 0x1u
#define LVS_EX_FULLROWSELECT 0x20u
#define LVCFMT_LEFT 0
#define LVCFMT_RIGHT 1
#define LVCFMT_CENTER 2
#define LVIS_FOCUSED 0x1u
#define LVIS_SELECTED 0x2u
#define LVIF_TEXT 0x1u
#define LVIF_STATE 0x8u
#define LVIF_PARAM 0x4u
#define LVNI_ALL 0x0u
#define LVNI_FOCUSED 0x1u
#define LVNI_SELECTED 0x2u
#define UDS_ALIGNRIGHT 0x4u
#define UDS_SETBUDDYINT 0x2u
#define UDS_ARROWKEYS 0x20u

// ShowWindow and SetWindowPos.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWNA 8
#define SWP_NOSIZE 0x1u
#define SWP_NOMOVE 0x2u
#define SWP_NOZORDER 0x4u
#define SWP_SHOWWINDOW 0x40u
#define SWP_HIDEWINDOW 0x80u

#define SB_HORZ 0
#define SB_VERT 1

// GetWindowLong indexes.
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_ID (-12)

// Window messages.
#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_MOVE 0x0003u
#define WM_SIZE 0x0005u
#define WM_SETFOCUS 0x0007u
#define WM_KILLFOCUS 0x0008u
#define WM_ENABLE 0x000Au
#define WM_SETTEXT 0x000Cu
#define WM_GETTEXT 0x000Du
#define WM_GETTEXTLENGTH 0x000Eu
#define WM_CLOSE 0x0010u
#define WM_SHOWWINDOW 0x0018u
#define WM_NOTIFY 0x004Eu
#define WM_KEYDOWN 0x0100u
#define WM_CHAR 0x0102u
#define WM_INITDIALOG 0x0110u
#define WM_COMMAND 0x0111u
#define WM_MOUSEMOVE 0x0200u
#define WM_LBUTTONDOWN 0x0201u
#define WM_LBUTTONUP 0x0202u
#define WM_LBUTTONDBLCLK 0x0203u
#define WM_RBUTTONDOWN 0x0204u
#define WM_RBUTTONUP 0x0205u
#define WM_MOUSEWHEEL 0x020Au
#define WM_USER 0x0400u
// Added to WM_COMMAND or WM_NOTIFY to form the message under which a control looks up its own
// notifications: 0xBC00 + 0x0111 is 0xBD11.
#define WM_REFLECT_BASE 0xBC00u
#define WHEEL_DELTA 120

#define MK_LBUTTON 0x1u
#define MK_RBUTTON 0x2u
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_F2 0x71

// Edit and combo-box messages.
#define EM_GETSEL 0x00B0u
#define EM_SETSEL 0x00B1u
#define CB_GETEDITSEL 0x0140u
#define CB_LIMITTEXT 0x0141u
#define CB_SETEDITSEL 0x0142u
#define CB_ADDSTRING 0x0143u
#define CB_DELETESTRING 0x0144u
#define CB_GETCOUNT 0x0146u
#define CB_GETCURSEL 0x0147u
#define CB_GETLBTEXT 0x0148u
#define CB_GETLBTEXTLEN 0x0149u
#define CB_INSERTSTRING 0x014Au
#define CB_RESETCONTENT 0x014Bu
#define CB_FINDSTRING 0x014Cu
#define CB_SELECTSTRING 0x014Du
#define CB_SETCURSEL 0x014Eu
#define CB_GETITEMDATA 0x0150u
#define CB_SETITEMDATA 0x0151u
#define CB_FINDSTRINGEXACT 0x0158u
// Shares the return value with indexes and counts, so test for it before using an answer as an
// index.
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define LB_ERR (-1)
#define BM_GETCHECK 0x00F0u
#define BM_SETCHECK 0x00F1u
#define BM_CLICK 0x00F5u

// Command notifications (high word of WM_COMMAND's word parameter).
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
// Codes repeat between control kinds: BN_DOUBLECLICKED is 5 as well. A code means something only
// together with the control that sent it.
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// WM_NOTIFY codes.
#define NM_FIRST 0u
// The codes count down from zero in unsigned arithmetic and wrap, so NM_CLICK is 0xFFFFFFFE.
// Compare them as UINT, as NMHDR::code holds them.
#define NM_CLICK (NM_FIRST - 2u)
#define NM_DBLCLK (NM_FIRST - 3u)
#define NM_RCLICK (NM_FIRST - 5u)
#define NM_SETFOCUS (NM_FIRST - 7u)
#define NM_KILLFOCUS (NM_FIRST - 8u)
#define LVN_FIRST (0u - 100u)
#define LVN_ITEMCHANGING (LVN_FIRST - 0u)
#define LVN_ITEMCHANGED (LVN_FIRST - 1u)
#define LVN_DELETEITEM (LVN_FIRST - 3u)
#define TCN_FIRST (0u - 550u)
#define TCN_SELCHANGE (TCN_FIRST - 1u)
#define TCN_SELCHANGING (TCN_FIRST - 2u)
#define UDN_FIRST (0u - 721u)
#define UDN_DELTAPOS (UDN_FIRST - 1u)

// The common head of the notification records. It is the first member of the larger ones, so a
// handler given an NMHDR pointer can cast it to the full record once the code tells which one it
// is.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
typedef NMHDR* LPNMHDR;

struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
typedef NMUPDOWN* LPNMUPDOWN;
typedef NMUPDOWN NM_UPDOWN;

// uChanged holds LVIF bits that tell what changed; the two state fields hold LVIS bits. Selection
// was gained when LVIS_SELECTED is in uNewState but not in uOldState.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
typedef NMLISTVIEW* LPNMLISTVIEW;
typedef NMLISTVIEW NM_LISTVIEW;

// Identifier of controls that nobody addresses (labels, group boxes).
#define IDC_STATIC (-1)

// Last error of a combo-box message the control does not support.
#define ERROR_INVALID_COMBOBOX_MESSAGE 1422u
#define ERROR_INVALID_WINDOW_HANDLE 1400u

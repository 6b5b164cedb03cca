/*
 * Hosts three pages over one tab control and runs the editor work that the line pages ask for. The
 * pages are created hidden or shown by tab position, checked together on OK, and destroyed with
 * the dialog's window. A pick request goes to the editor and its result returns to the page as a
 * message. A highlight request recolours the entities that the page's filter selects, waits for
 * the user, and undoes the recolouring.
 */
#include "quarvel/settings/DlgConfigMain.h"

#include "host/icad.h"
#include "oddb/OdDb.h"
#include "sharekit/ImDatabase.h"
#include "win/Codepage.h"

IMPLEMENT_DYNAMIC(CDlgConfigMain, CIcUiDialog)

BEGIN_MESSAGE_MAP(CDlgConfigMain, CIcUiDialog)
    ON_NOTIFY(TCN_SELCHANGE, IDC_TAB, &CDlgConfigMain::OnSelchangeTab)
    ON_MESSAGE(WM_QV_PICK_REQUEST, &CDlgConfigMain::OnPickRequest)
    ON_MESSAGE(WM_QV_HIGHLIGHT_REQUEST, &CDlgConfigMain::OnHighlightRequest)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Gives a null pointer both when opening throws and when the object is not a T, so callers need
// one test only.
template <class T>
OdSmartPtr<T> OpenAs(const OdDbObjectId& id, OdDb::OpenMode mode)
{
    try {
        return T::cast(id.openObject(mode));
    } catch (const OdError&) {
        return OdSmartPtr<T>();
    }
}

// Callers pass only indexes from 0 up, as the cast would turn -1 into 65535.
void SetHighlightColor(OdDbEntity* entity, int colorIndex)
{
    entity->setColorIndex(static_cast<OdUInt16>(colorIndex), true);
}

// Colours the entities of a block definition that a filter row matches.
void HighlightInsideBlock(const OdDbObjectId& blockId, const sds_resbuf* filter, int colorIndex)
{
    // The iterator is declared outside the inner braces so that it outlives the block record,
    // which is released before the entities are opened for writing.
    OdDbObjectIteratorPtr it;
    {
        OdDbBlockTableRecordPtr block = OpenAs<OdDbBlockTableRecord>(blockId, OdDb::kForRead);
        if (block.isNull())
            return;
        it = block->newIterator();
    }
    // One level only: a block reference found in here may be recoloured itself, but its own
    // definition is not searched. The change shows in every reference to this definition.
    for (; !it->done(); it->step()) {
        OdDbEntityPtr entity = OpenAs<OdDbEntity>(it->objectId(), OdDb::kForWrite);
        if (!entity.isNull() && EntityMatchesLineFilter(entity.get(), filter))
            SetHighlightColor(entity.get(), colorIndex);
    }
}

}  // namespace

CDlgConfigMain::CDlgConfigMain(CWnd* parent) : CIcUiDialog(IDD, parent) {}

// After OnDestroy the page pointers are null, and this call does nothing.
CDlgConfigMain::~CDlgConfigMain() { DestroyPages(); }

void CDlgConfigMain::DoDataExchange(CDataExchange* pDX)
{
    CIcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TAB, m_tab);
}

BOOL CDlgConfigMain::OnInitDialog()
{
    CIcUiDialog::OnInitDialog();
    CRect page;
    m_tab.GetWindowRect(&page);
    // MoveWindow places a child in its parent's client coordinates, while GetWindowRect answers in
    // screen coordinates.
    ScreenToClient(&page);
    // The 20 units at the top leave room for the tab labels. A tab control at (0, 0, 300, 200)
    // gives pages at (2, 20, 298, 198).
    page.DeflateRect(2, 20, 2, 2);

    // The pages get this dialog, not the tab control, as parent, because their requests and
    // forwarded OK or Cancel go to GetParent(). The kind is also the tab position.
    for (int kind = 0; kind < 2; ++kind) {
        m_pLinePages[kind] = std::make_unique<CDlgConfigLine>(kind, this);
        m_pLinePages[kind]->Create(CDlgConfigLine::IDD, this);
        m_pLinePages[kind]->MoveWindow(&page);
    }
    m_pEnvPage = std::make_unique<CDlgConfigEnv>(this);
    m_pEnvPage->Create(CDlgConfigEnv::IDD, this);
    m_pEnvPage->MoveWindow(&page);

    m_tab.InsertItem(0, GBK("轮廓线"));
    m_tab.InsertItem(1, GBK("磨边线"));
    m_tab.InsertItem(2, GBK("常量及表格"));
    ShowPage(0);
    return TRUE;
}

CDlgConfigLine* CDlgConfigMain::GetLinePage(int kind) const
{
    return kind == 0 || kind == 1 ? m_pLinePages[kind].get() : nullptr;
}

void CDlgConfigMain::ShowPage(int tab)
{
    // The order must match the tabs inserted in OnInitDialog. A position of -1, no tab selected,
    // hides all three.
    CWnd* pages[3] = {m_pLinePages[0].get(), m_pLinePages[1].get(), m_pEnvPage.get()};
    for (int i = 0; i < 3; ++i)
        if (pages[i] && pages[i]->GetSafeHwnd())
            pages[i]->ShowWindow(i == tab ? SW_SHOW : SW_HIDE);
}

void CDlgConfigMain::OnSelchangeTab(NMHDR*, LRESULT* result)
{
    ShowPage(m_tab.GetCurSel());
    *result = 0;
}

void CDlgConfigMain::OnOK()
{
    // A page whose values cannot be taken keeps the whole dialog open.
    CWnd* pages[3] = {m_pLinePages[0].get(), m_pLinePages[1].get(), m_pEnvPage.get()};
    for (CWnd* p : pages)
        if (p && p->GetSafeHwnd() && !p->UpdateData(TRUE))
            return;
    if (!UpdateData(TRUE))
        return;
    // EndDialog only marks the modal loop to end; the windows live on until this handler returns.
    // The pages can therefore still read their controls in the OnOK calls below.
    EndDialog(IDOK);
    for (int kind = 0; kind < 2; ++kind)
        if (m_pLinePages[kind])
            m_pLinePages[kind]->OnOK();
    if (m_pEnvPage)
        m_pEnvPage->OnOK();
}

void CDlgConfigMain::OnDestroy()
{
    // WM_DESTROY reaches the parent before its children are destroyed, so the pages still have
    // windows to close here.
    DestroyPages();
    CIcUiDialog::OnDestroy();
}

void CDlgConfigMain::DestroyPages()
{
    // A page's window goes before its object, since the window still sends messages to the object.
    // The null tests allow repeated calls.
    for (auto& p : m_pLinePages) {
        if (p && p->GetSafeHwnd())
            p->DestroyWindow();
        p.reset();
    }
    if (m_pEnvPage && m_pEnvPage->GetSafeHwnd())
        m_pEnvPage->DestroyWindow();
    m_pEnvPage.reset();
}

// The value from the message is only compared with the addresses of the pages held here and is not
// dereferenced.
CDlgConfigLine* CDlgConfigMain::LinePageOf(LPARAM page) const
{
    if (!page)
        return nullptr;
    for (const auto& p : m_pLinePages)
        if (p && reinterpret_cast<LPARAM>(p.get()) == page && ::IsWindow(p->GetSafeHwnd()))
            return p.get();
    return nullptr;
}

LRESULT CDlgConfigMain::OnPickRequest(WPARAM, LPARAM lParam)
{
    CDlgConfigLine* page = LinePageOf(lParam);
    if (!page)
        return -1;
    sds_name name = {0, 0};
    sds_point picked = {0, 0, 0};
    BeginEditorCommand();
    // A cancelled or failed pick is passed on as the name (0, 0), which OnPickedEntity answers
    // with -1.
    if (icedEntSel(GBK("\n请选择实体:"), name, picked) != RTNORM)
        name[0] = name[1] = 0;
    CompleteEditorCommand(TRUE);
    page->SendMessage(WM_QV_PICKED_ENTITY, static_cast<WPARAM>(name[0]), static_cast<LPARAM>(name[1]));
    return 0;
}

LRESULT CDlgConfigMain::OnHighlightRequest(WPARAM, LPARAM lParam)
{
    CDlgConfigLine* page = LinePageOf(lParam);
    if (!page)
        return -1;
    BeginEditorCommand();
    // Sets an undo mark before the first change. The "B" call at the end goes back to it, so the
    // colours are temporary; the two calls must stay paired.
    icedCommand(RTSTR, "_.UNDO", RTSTR, "M", 0);

    const int colorIndex = page->GetHighColorIndex();
    // Released only after the loop, because HighlightInsideBlock tests entities against it too.
    sds_resbuf* filter = page->BuildLineFilter();
    OdDbObjectIdArray ids;
    sds_name ss = {0, 0};
    // "X" searches the whole drawing. If nothing matches, ids stays empty and the prompt still
    // appears.
    if (icedSSGet("X", nullptr, nullptr, filter, ss) == RTNORM) {
        IM_GetObjectIdArrayFromSelectSet(ss, ids);
        icedSSFree(ss);
    }
    if (colorIndex >= 0) {
        for (const OdDbObjectId& id : ids) {
            OdDbEntityPtr entity = OpenAs<OdDbEntity>(id, OdDb::kForWrite);
            if (entity.isNull())
                continue;
            SetHighlightColor(entity.get(), colorIndex);
            OdDbObjectId blockId;
            if (OdDbBlockReference* reference = OdDbBlockReference::cast(entity.get()))
                blockId = reference->blockTableRecord();
            // The block id is read while the reference is open; the reference is then released
            // before the entities of its definition are opened.
            entity = nullptr;
            if (!blockId.isNull())
                HighlightInsideBlock(blockId, filter, colorIndex);
        }
    }
    icutRelRb(filter);

    sds_point any = {0, 0, 0};
    // The result is ignored: a point, a space or a cancel all lead on to the undo.
    icedGetPoint(nullptr, GBK("\n点击鼠标或空格后返回..."), any);
    icedCommand(RTSTR, "_.UNDO", RTSTR, "B", 0);
    CompleteEditorCommand(TRUE);
    return 0;
}

/*
 * Edits the global environment record and picks one table template for each of three kinds. The
 * lists are filled from the template files on disk, then the settings are read, which selects the
 * stored names, and only then are the values shown. On confirmation the controls go back into the
 * record and the selected positions are turned into names for the settings file. The page leaves
 * closing to its parent, to which it forwards OK and Cancel.
 */
#include "quarvel/settings/DlgConfigEnv.h"

#include "sharekit/ImDatabase.h"
#include "win/FileFind.h"

IMPLEMENT_DYNAMIC(CDlgConfigEnv, CIcUiDialog)

namespace {

// Entry k of both arrays, m_cbTemplate[k] and m_nTemplate[k] belong to the same list.
// ETemplateKind indexes the last two, so the order here must follow that enumeration.
const int kTemplateIds[3] = {CDlgConfigEnv::IDC_HEAD, CDlgConfigEnv::IDC_BODY, CDlgConfigEnv::IDC_SUM};
const char* const kTemplateSuffixes[3] = {"_T", "_B", "_S"};

}  // namespace

CDlgConfigEnv::CDlgConfigEnv(CWnd* parent) : CIcUiDialog(IDD, parent) { ResetEnvironment(); }

CComboBox& CDlgConfigEnv::TemplateList(ETemplateKind kind) { return m_cbTemplate[kind]; }

// The text fields are bound straight to g_Environment, so UpdateData(TRUE) changes the shared
// record at once, before anything is written to the file.
void CDlgConfigEnv::DoDataExchange(CDataExchange* pDX)
{
    CIcUiDialog::DoDataExchange(pDX);
    SEnvironment& e = g_Environment;
    DDX_Control(pDX, IDC_PAPER_SCALE, m_edPaperScale);
    DDX_Control(pDX, IDC_MAX_WIDTH, m_edMaxWidth);
    DDX_Control(pDX, IDC_MAX_GAP, m_edMaxGap);
    DDX_Control(pDX, IDC_ERROR, m_edError);
    DDX_Control(pDX, IDC_DEF_GAP, m_edDefGap);
    DDX_Control(pDX, IDC_ROW_HEIGHT, m_edRowHeight);
    for (int k = 0; k < 3; ++k)
        DDX_Control(pDX, kTemplateIds[k], m_cbTemplate[k]);
    DDX_Text(pDX, IDC_PAPER_SCALE, e.PaperScale);
    DDX_Text(pDX, IDC_MAX_WIDTH, e.MaxWidth);
    DDX_Text(pDX, IDC_MAX_GAP, e.MaxGap);
    DDX_Text(pDX, IDC_ERROR, e.Error);
    DDX_Text(pDX, IDC_DEF_GAP, e.DefGap);
    DDX_Text(pDX, IDC_TITLE, e.Title);
    for (int k = 0; k < 3; ++k)
        DDX_CBIndex(pDX, kTemplateIds[k], m_nTemplate[k]);
    DDX_Text(pDX, IDC_ROW_HEIGHT, e.Height);
}

BOOL CDlgConfigEnv::OnInitDialog()
{
    CIcUiDialog::OnInitDialog();
    // Every box checks its range, has no spin, steps by 1 and accepts its bounds.
    m_edPaperScale.Initialize(CM_INT, 1, 1, 10000, 0, 1, -1);
    m_edMaxWidth.Initialize(CM_FLOAT, 1, 0.01, 50000, 0, 1, -1);
    m_edMaxGap.Initialize(CM_FLOAT, 1, 0, 1000, 0, 1, -1);
    m_edError.Initialize(CM_FLOAT, 1, 0, 100, 0, 1, -1);
    m_edDefGap.Initialize(CM_FLOAT, 1, 0, 1000, 0, 1, -1);
    m_edRowHeight.Initialize(CM_FLOAT, 1, 0.01, 10000, 0, 1, -1);
    for (CNumericEdit* edit : {&m_edPaperScale, &m_edMaxWidth, &m_edMaxGap, &m_edError, &m_edDefGap, &m_edRowHeight})
        edit->SetAcceptBorder(1);
    // The order matters: stored names can only be found in filled lists, and UpdateData(FALSE)
    // shows what the reading put into the record and m_nTemplate.
    FillTemplateLists();
    ReadEnvironmentSettings();
    UpdateData(FALSE);
    return TRUE;
}

void CDlgConfigEnv::FillTemplateLists()
{
    // The pattern is appended directly, so the path has to end with a separator.
    const CString pattern = IM_GetTableFilePath() + "*.dxf";
    WIN32_FIND_DATA found;
    HANDLE search = FindFirstFile(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // In a do-while loop, continue jumps to the FindNextFile condition, so a skipped entry
        // still moves the search on.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        CString name(found.cFileName);
        // Six characters are just a suffix and the extension, as in "_T.dxf", and would give an
        // empty name. "A_T.dxf" has seven: it is cut to "A_T", matches "_T" and enters the first
        // list as "A".
        if (name.GetLength() <= 6)
            continue;
        name = name.Left(name.GetLength() - 4);  // the extension
        const CString suffix = name.Right(2);
        for (int k = 0; k < 3; ++k) {
            if (suffix.CompareNoCase(kTemplateSuffixes[k]) == 0) {
                m_cbTemplate[k].AddString(name.Left(name.GetLength() - 2));
                break;
            }
        }
    } while (FindNextFile(search, &found));
    FindClose(search);
}

void CDlgConfigEnv::ReadEnvironmentSettings()
{
    const bool hasLists = GetSafeHwnd() != nullptr;
    ::ReadEnvironmentSettings([&](ETemplateKind kind, const CString& name) {
        if (!hasLists)
            return;
        // The entry of exactly that name: a longer name that begins with it
        // is another template, and confirming would store it instead.
        CComboBox& list = TemplateList(kind);
        // With no such entry this is -1, which clears the selection and is kept as "none" in
        // m_nTemplate.
        const int at = list.FindStringExact(-1, name);
        list.SetCurSel(at);
        m_nTemplate[kind] = at;
    });
}

void CDlgConfigEnv::WriteEnvironmentSettings()
{
    CString chosen[3];
    const CString* choice[3] = {nullptr, nullptr, nullptr};
    for (int k = 0; k < 3; ++k) {
        // A list without a usable selection keeps its null pointer in choice, which tells it apart
        // from an empty name.
        if (m_nTemplate[k] < 0 || !m_cbTemplate[k].GetSafeHwnd() || m_nTemplate[k] >= m_cbTemplate[k].GetCount())
            continue;
        m_cbTemplate[k].GetLBText(m_nTemplate[k], chosen[k]);
        choice[k] = &chosen[k];
    }
    ::WriteEnvironmentSettings(choice[0], choice[1], choice[2]);
}

// The base OnOK is not called, since the parent ends the dialog. Without a window the record is
// written as it stands.
void CDlgConfigEnv::OnOK()
{
    if (GetSafeHwnd() && !UpdateData(TRUE))
        return;
    WriteEnvironmentSettings();
}

BOOL CDlgConfigEnv::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
        // Returning TRUE after forwarding keeps the base class from also handling the command and
        // closing this page alone.
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CIcUiDialog::OnCommand(wParam, lParam);
}

// Pictures of dialogs: "~snapshot FILE.png" draws the dialog as the script
// left it; the pictures are read back and looked at where things must be.
#include <cairo.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "mfc/DialogSnapshot.h"

using namespace dialogtest;

namespace {

namespace fs = std::filesystem;

// Template 980: an edit, a disabled and an enabled button, a check box, a
// report list, a hidden edit and a tab control whose two pages (981, 982)
// each have one edit, at different places.
void registerTemplates() {
    // Each row gives class, text, identifier, then position and size in dialog units, with any
    // styles last. The tests rebuild these rectangles with pixels(), so moving a control here
    // means changing the numbers there too. Edit 906 names WS_VISIBLE in the field after its zero
    // style and must stay out of the picture.
    AfxRegisterDialogResource(testModule(),
                              CDialogResource{980, "图片", 0, 0, 240, 170, WS_POPUP | WS_CAPTION | DS_MODALFRAME, "宋体", 9,
                                              {{"EDITTEXT", "", 901, 10, 10, 80, 12},
                                               {"PUSHBUTTON", "禁用按钮", 902, 100, 10, 60, 14, WS_DISABLED},
                                               {"PUSHBUTTON", "启用按钮", 903, 170, 10, 60, 14},
                                               {"CHECKBOX", "勾选框", 904, 10, 30, 60, 10},
                                               {"LISTCTRL", "", 905, 10, 45, 100, 70, LVS_REPORT},
                                               {"EDITTEXT", "", 906, 10, 125, 80, 12, 0, WS_VISIBLE},
                                               {"TABCTRL", "", 907, 120, 45, 110, 95},
                                               {"DEFPUSHBUTTON", "确定", IDOK, 120, 150, 50, 14},
                                               {"PUSHBUTTON", "取消", IDCANCEL, 180, 150, 50, 14}}});
    AfxRegisterDialogResource(testModule(), CDialogResource{981, "", 0, 0, 100, 60, WS_CHILD | DS_CONTROL, "宋体", 9,
                                                            {{"EDITTEXT", "", 911, 5, 5, 40, 12}}});
    // This edit starts at 50,35 and the first page's ends at 45,17, so the two areas never overlap
    // and a picture tells which page was drawn.
    AfxRegisterDialogResource(testModule(), CDialogResource{982, "", 0, 0, 100, 60, WS_CHILD | DS_CONTROL, "宋体", 9,
                                                            {{"EDITTEXT", "", 912, 50, 35, 40, 12}}});
}

// Pixels of a rectangle in dialog units, as the toolkit converts them.
CRect pixels(int x, int y, int cx, int cy) {
    // CRect holds corners, so the size is added to the origin before the conversion: 10, 10, 80,
    // 12 becomes 10,10 to 90,22 in dialog units. The CWnd is a temporary with no window behind it,
    // so a test can call this after its dialog has closed.
    CRect r(x, y, x + cx, y + cy);
    CWnd().MapDialogRect(&r);
    return r;
}

// Fills the list and builds both pages while it opens, then swaps the pages when the tab selection
// changes, so the pictures show a dialog whose state comes from its own handlers.
class CPictureDlg : public CDialog {
public:
    CPictureDlg() : CDialog(980) {}
    CDialog pages[2];
    // The pages' place in the dialog's client pixels, set in OnInitDialog. A test reads it after
    // DoModal has returned, so it is kept as plain numbers.
    CRect pageRect;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CListCtrl* list = static_cast<CListCtrl*>(GetDlgItem(905));
        list->InsertColumn(0, GBK("编号"), LVCFMT_LEFT, 70);
        list->InsertColumn(1, GBK("面积"), LVCFMT_LEFT, 70);
        for (int i = 0; i < 3; ++i) {
            list->InsertItem(i, ("A" + std::to_string(i + 1)).c_str());
            list->SetItemText(i, 1, "2.5");
        }
        CTabCtrl* tab = static_cast<CTabCtrl*>(GetDlgItem(907));
        // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its
        // parent's client coordinates, hence the conversion. Taking 20 pixels off the top leaves
        // the tab labels uncovered, and 2 on the other sides keep the tab's edge visible.
        GetDlgItem(907)->GetWindowRect(&pageRect);
        ScreenToClient(&pageRect);
        pageRect.DeflateRect(2, 20, 2, 2);
        for (int i = 0; i < 2; ++i) {
            // Index 0 takes template 981 and index 1 takes 982. The second page is hidden at once,
            // because both pages fill the same rectangle.
            pages[i].Create(981 + i, this);
            pages[i].MoveWindow(&pageRect);
            pages[i].ShowWindow(i == 0 ? SW_SHOW : SW_HIDE);
            tab->InsertItem(i, i == 0 ? GBK("第一页") : GBK("第二页"));
        }
        return TRUE;
    }
    afx_msg void OnSelChange(NMHDR*, LRESULT* result) {
        // After "~tab 907 1" the selection is 1, so page 0 is hidden and page 1 shown. The tab
        // control does not own the pages; without this handler the picture would keep showing the
        // first one.
        int sel = static_cast<CTabCtrl*>(GetDlgItem(907))->GetCurSel();
        for (int i = 0; i < 2; ++i) pages[i].ShowWindow(i == sel ? SW_SHOW : SW_HIDE);
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPictureDlg, CDialog)
    ON_NOTIFY(TCN_SELCHANGE, 907, &CPictureDlg::OnSelChange)
END_MESSAGE_MAP()

struct Colour {
    int r, g, b;
    // The weights add up to 1000, so the result stays within 0 to 255: white gives 255, and pure
    // blue gives 29 after integer division.
    int luminance() const { return (r * 299 + g * 587 + b * 114) / 1000; }
    // There is no tolerance, so a pixel one step off in one channel already counts as different.
    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A picture read back with cairo; coordinates are the dialog's client pixels.
class Picture {
public:
    explicit Picture(const std::string& file) {
        // cairo reports a missing or unreadable file through the status of the surface it returns,
        // not through a null pointer. The destructor can therefore destroy the surface whether or
        // not loading worked.
        surface_ = cairo_image_surface_create_from_png(file.c_str());
        ok_ = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
        // cairo wants pending drawing flushed before the pixel memory is read directly, as raw()
        // does.
        if (ok_) cairo_surface_flush(surface_);
    }
    ~Picture() { cairo_surface_destroy(surface_); }
    // The surface is owned by one object; a copy would make two destructors release the same
    // reference.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Tests assert this before reading pixels, since a failed surface has no pixel data for raw()
    // to index.
    bool ok() const { return ok_; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    // A pixel of the whole picture, frame included.
    Colour raw(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        // The stride is in bytes and may include padding, so it is added to the byte pointer
        // first; only then does the cast let x count whole 32-bit pixels. Neither coordinate is
        // checked against the picture's size.
        const int stride = cairo_image_surface_get_stride(surface_);
        uint32_t v = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
        // cairo keeps red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7 of the native
        // word, so 0xFF102030 becomes 16, 32, 48. The top byte is dropped.
        return Colour{static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
    }
    // A pixel of the client area.
    Colour at(int x, int y) const { return raw(x + kSnapshotBorder, y + kSnapshotBorder + kSnapshotCaptionHeight); }
    // Pixels of r (client coordinates) darker than limit.
    int darkPixels(const CRect& r, int limit = 100) const {
        // The right and bottom edges are exclusive, as in a CRect, and a pixel exactly at the
        // limit is not counted.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (at(x, y).luminance() < limit) ++n;
        return n;
    }
    int darkest(const CRect& r) const {
        // Starting from the lightest value means an empty rectangle answers 255.
        int m = 255;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) m = std::min(m, at(x, y).luminance());
        return m;
    }
    // Pixels of r unlike c.
    int unlike(const CRect& r, const Colour& c) const {
        // Zero means that the whole rectangle has exactly the colour c, which is how the tests
        // show that nothing was drawn there.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (!(at(x, y) == c)) ++n;
        return n;
    }

private:
    cairo_surface_t* surface_;
    bool ok_ = false;
};

class SnapshotTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        registerTemplates();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // final name is taken from pattern after the call. Each test thus gets a directory of its
        // own.
        std::string pattern = (fs::temp_directory_path() / "qv-snapshot-XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown, so the
        // base class still gets its turn.
        fs::remove_all(dir_, ec);
        DialogTest::TearDown();
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    // The path follows the command without quotes.
    std::string snap(const std::string& name) const { return "~snapshot " + file(name); }

    // A place of the client area where nothing is drawn: the dialog's face colour.
    Colour face(const Picture& p) const { return p.at(pixels(0, 0, 5, 5).right - 2, 2); }

    fs::path dir_;
};

TEST_F(SnapshotTest, ThePictureIsTheClientAreaInAFrameWithTheCaption) {
    // The lines are queued before DoModal, which works through them. The picture is taken first,
    // then "~click 1" presses the button whose identifier is IDOK and ends the dialog.
    script({snap("a.png"), "~click 1"});
    CPictureDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    Picture p(file("a.png"));
    ASSERT_TRUE(p.ok()) << io.transcript;
    // The template's whole size is the client area; the caption and the border are added around
    // it, the border twice in each direction but the caption just once.
    const CRect client = pixels(0, 0, 240, 170);
    EXPECT_EQ(p.width(), client.Width() + 2 * kSnapshotBorder);
    EXPECT_EQ(p.height(), client.Height() + 2 * kSnapshotBorder + kSnapshotCaptionHeight);
    const Colour bg = face(p);
    EXPECT_GT(bg.luminance(), 200) << "a light dialog face";
    // The frame on every side differs from the face.
    for (const auto& xy : {std::pair<int, int>{1, p.height() / 2}, {p.width() - 2, p.height() / 2},
                           {p.width() / 2, p.height() - 2}, {p.width() / 2, 1}}) {
        EXPECT_FALSE(p.raw(xy.first, xy.second) == bg) << xy.first << "," << xy.second;
    }
    // The caption's text: light pixels on the dark title bar, near its left end.
    const Colour bar = p.raw(p.width() / 2, kSnapshotBorder + 2);
    // The bar's colour is sampled at the middle of the width, away from the short caption at the
    // left end.
    EXPECT_LT(bar.luminance(), 120);
    int light = 0;
    for (int y = kSnapshotBorder; y < kSnapshotBorder + kSnapshotCaptionHeight; ++y)
        for (int x = kSnapshotBorder; x < kSnapshotBorder + 60; ++x) light += p.raw(x, y).luminance() > 200;
    EXPECT_GT(light, 10) << "the caption is written in the title bar";
}

// The same dialog before and after the script changed its controls.
TEST_F(SnapshotTest, ValuesAreDrawnAsTheScriptLeavesThem) {
    // Rows are numbered from 0, so "~rows 905 1" selects the middle one of the three. Both
    // pictures come from the same run and differ just by the three commands between them.
    script({snap("before.png"), "~set 901 石材A1", "~check 904 1", "~rows 905 1", snap("after.png"), "~click 1"});
    CPictureDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    Picture before(file("before.png")), after(file("after.png"));
    ASSERT_TRUE(before.ok() && after.ok()) << io.transcript;

    const CRect edit = pixels(10, 10, 80, 12);
    CRect editInside = edit;
    // Two pixels come off each side so that the field's border is not taken for text.
    editInside.DeflateRect(2, 2);
    const CRect check = pixels(10, 30, 60, 10);
    // The box is centred in the control's height with integer division: a height of 20 would put
    // it 3 pixels below the top. Leaving 3 pixels off each side of the 13 then gives a 7 by 7 area
    // that holds the mark but not the outline.
    const int box = check.top + (check.Height() - 13) / 2;  // the 13-pixel box at the left
    const CRect checkInside(check.left + 3, box + 3, check.left + 10, box + 10);
    // rowPoint below adds a 1-pixel border, a 20-pixel header, 18 pixels per row and 9 to reach
    // the row's middle, so row 1 lies 48 pixels under the list's top. Its 50 pixels to the right
    // stay inside the first column, which is 70 wide.
    const CRect list = pixels(10, 45, 100, 70);
    // A point of each row in the first column, right of its short text.
    auto rowPoint = [&](int row) { return CPoint(list.left + 50, list.top + 1 + 20 + row * 18 + 9); };

    struct Case {
        const char* what;
        CRect area;
        bool darkBefore, darkAfter;
    };
    const Case cases[] = {
        {"the edit's text", editInside, false, true},
        {"the check mark", checkInside, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(before.darkPixels(c.area) > 0, c.darkBefore) << c.what;
        EXPECT_EQ(after.darkPixels(c.area) > 0, c.darkAfter) << c.what;
    }
    // One pixel below the top edge is already inside the border, and the edit is still empty in
    // this picture.
    EXPECT_EQ(before.at(edit.left + edit.Width() / 2, edit.top + 1), (Colour{255, 255, 255})) << "a white field";
    for (int row = 0; row < 3; ++row) {
        const CPoint pt = rowPoint(row);
        EXPECT_EQ(before.at(pt.x, pt.y), (Colour{255, 255, 255})) << "row " << row << " before";
        const Colour c = after.at(pt.x, pt.y);
        if (row == 1) {
            // The exact highlight colour is left open; it must be clearly blue, and dark enough
            // for light text to stand out.
            EXPECT_GT(c.b, c.r + 100) << "the selected row is highlighted";
            EXPECT_LT(c.luminance(), 150);
        } else {
            EXPECT_EQ(c, (Colour{255, 255, 255})) << "row " << row << " is not selected";
        }
    }
    // The rows' texts are there: dark in plain rows, light on the highlight.
    EXPECT_GT(after.darkPixels(CRect(list.left + 2, rowPoint(0).y - 6, list.left + 30, rowPoint(0).y + 6)), 0);
    int lightOnRow1 = 0;
    for (int x = list.left + 2; x < list.left + 30; ++x)
        for (int y = rowPoint(1).y - 6; y < rowPoint(1).y + 6; ++y) lightOnRow1 += after.at(x, y).luminance() > 200;
    EXPECT_GT(lightOnRow1, 0) << "the selected row's text is light";
}

TEST_F(SnapshotTest, ADisabledButtonIsGreyed) {
    script({snap("b.png"), "~click 1"});
    CPictureDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    Picture p(file("b.png"));
    ASSERT_TRUE(p.ok()) << io.transcript;
    CRect disabled = pixels(100, 10, 60, 14), enabled = pixels(170, 10, 60, 14);
    // Cutting 3 pixels off each side removes the button's edges, so the darkest pixel left belongs
    // to the caption.
    disabled.DeflateRect(3, 3);
    enabled.DeflateRect(3, 3);
    const int d = p.darkest(disabled), e = p.darkest(enabled);
    EXPECT_LT(e, 80) << "the enabled button's caption is dark";
    // If the enabled caption reaches 0, the disabled one must stay above 50 and yet below the
    // face's own luminance, so grey text passes while black or missing text fails.
    EXPECT_GT(d, e + 50) << "the disabled button's caption is lighter";
    EXPECT_LT(d, face(p).luminance()) << "but it is written";
}

TEST_F(SnapshotTest, HiddenControlsAndPagesAreLeftOut) {
    // The "~tab" line makes the dialog's OnSelChange swap the pages, so the second picture must
    // show the page made from template 982.
    script({snap("p1.png"), "~tab 907 1", snap("p2.png"), "~click 1"});
    CPictureDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    Picture p1(file("p1.png")), p2(file("p2.png"));
    ASSERT_TRUE(p1.ok() && p2.ok()) << io.transcript;
    const Colour bg = face(p1);
    // The pages' edits, in dialog client pixels.
    CRect first = pixels(5, 5, 40, 12), second = pixels(50, 35, 40, 12);
    // The page edits are given relative to their page, while the picture is read in the dialog's
    // client pixels, so the page's origin is added.
    first.OffsetRect(dlg.pageRect.left, dlg.pageRect.top);
    second.OffsetRect(dlg.pageRect.left, dlg.pageRect.top);
    struct Case {
        const char* what;
        // A reference, because a Picture cannot be copied.
        const Picture& picture;
        CRect area;
        bool drawn;
    };
    const Case cases[] = {
        {"the hidden edit", p1, pixels(10, 125, 80, 12), false},
        {"the first page's edit", p1, first, true},
        {"the second page's edit while the first page shows", p1, second, false},
        {"the first page's edit while the second page shows", p2, first, false},
        {"the second page's edit", p2, second, true},
    };
    for (const Case& c : cases) {
        const int changed = c.picture.unlike(c.area, bg);
        if (c.drawn) {
            // A drawn edit is mostly field, so over half of its area must differ from the face:
            // more than 800 pixels for one of 80 by 20. A stray line would not be enough.
            EXPECT_GT(changed, c.area.Width() * c.area.Height() / 2) << c.what;
        } else {
            // A single leftover outline pixel fails this. It also requires the visible page to
            // have the same face colour as the dialog.
            EXPECT_EQ(changed, 0) << c.what;
        }
    }
}

// A control that describes itself as a grid, as the grid control does: the
// picture draws its header, cells and selected row from that description.
class CDescribedGrid : public CWnd {
public:
    int selectedRow = -1;
    bool DescribeForScript(std::string& kind, std::vector<std::string>& lines) const override {
        // With selectedRow at 1 this reads "grid sel=1,-1"; at -1 no row is selected.
        kind = "grid sel=" + std::to_string(selectedRow) + ",-1";
        // The column widths stand in parentheses after the quoted names, and each cell is quoted,
        // so the empty last cell of row 2 still holds its place.
        lines = {"columns: \"序号\"(60) \"数量(块)\"(80)", "row 0: \"1\" \"32\"", "row 1: \"2\" \"4\"",
                 "row 2: \"3\" \"\""};
        return true;
    }
};

class CGridDlg : public CDialog {
public:
    // Template 983 is registered in the test itself, before this dialog is built.
    CGridDlg() : CDialog(983) {}
    CDescribedGrid grid;
    CRect gridRect = pixels(10, 10, 150, 80);

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        grid.Create("QvDescribedGrid", "", WS_CHILD | WS_VISIBLE | WS_BORDER, gridRect, this, 990);
        // Set before any script line runs, so the picture finds row 1 selected.
        grid.selectedRow = 1;
        return TRUE;
    }
};

TEST_F(SnapshotTest, AGridIsDrawnFromItsDescription) {
    AfxRegisterDialogResource(testModule(), CDialogResource{983, "表格", 0, 0, 170, 100, WS_POPUP | WS_CAPTION, "宋体", 9, {}});
    script({snap("g.png"), "~click 2"});
    CGridDlg dlg;
    dlg.DoModal();
    Picture p(file("g.png"));
    ASSERT_TRUE(p.ok()) << io.transcript;
    const CRect& g = dlg.gridRect;
    // Header and rows are 20 pixels high inside the one-pixel border; columns 60 and 80 wide.
    auto cell = [&](int row, int column) {
        // For row 1, column 1 the cell runs from 61 to 141 pixels right of the grid's left edge
        // and starts 41 below its top. The returned rectangle is 2 pixels smaller on each side to
        // keep grid lines out of the counts.
        const int left = g.left + 1 + (column == 0 ? 0 : 60), right = left + (column == 0 ? 60 : 80);
        const int top = g.top + 1 + 20 * (row + 1);
        return CRect(left + 2, top + 2, right - 2, top + 18);
    };
    const CRect header(g.left + 2, g.top + 2, g.left + 140, g.top + 19);
    EXPECT_GT(p.darkPixels(header), 20) << "the column names";
    struct Case {
        int row, column;
        bool selected, text;
    };
    const Case cases[] = {{0, 0, false, true}, {0, 1, false, true}, {1, 0, true, true},
                          {1, 1, true, true},  {2, 0, false, true}, {2, 1, false, false}};
    for (const Case& c : cases) {
        const CRect r = cell(c.row, c.column);
        // A point near the upper right corner, beyond the short text, stands for the cell's fill;
        // the text is then whatever differs from it.
        const Colour corner = p.at(r.right - 2, r.top + 1);
        if (c.selected) {
            EXPECT_GT(corner.b, corner.r + 100) << c.row << "," << c.column;
        } else {
            EXPECT_EQ(corner, (Colour{255, 255, 255})) << c.row << "," << c.column;
        }
        // The text: pixels unlike the cell's fill (light on the highlight, dark elsewhere).
        EXPECT_EQ(p.unlike(r, corner) > 0, c.text) << c.row << "," << c.column;
        // Selected cells are left out because a blue fill may itself be darker than the limit and
        // would count as text.
        if (!c.selected) {
            EXPECT_EQ(p.darkPixels(r) > 0, c.text) << c.row << "," << c.column;
        }
    }
}

TEST_F(SnapshotTest, AFileThatCannotBeWrittenIsRefusedAndTheDialogStaysOpen) {
    // The name ends in .png, so the refusal has to come from opening the path and not from the
    // check of the extension.
    fs::create_directory(dir_ / "folder.png");
    struct Case {
        std::string line;
        std::string note;
        std::string path;  // must not exist afterwards ("" for none)
    };
    const std::vector<Case> cases = {
        {snap("missing/x.png"), "[dialog] cannot write the picture \"" + file("missing/x.png") + "\": No such file or directory",
         file("missing/x.png")},
        {snap("folder.png"), "[dialog] cannot write the picture \"" + file("folder.png") + "\": Is a directory", ""},
        {snap("x.jpg"), "[dialog] ~snapshot writes PNG pictures: \"" + file("x.jpg") + "\" does not end in .png",
         file("x.jpg")},
        {"~snapshot", "[dialog] ~snapshot needs a file name (FILE.png)", ""},
    };
    // The refused lines and the good ones that follow are read by the same dialog, so each error
    // must leave it open for the next line.
    for (const Case& c : cases) script({c.line});
    script({"~set 901 still open", snap("ok.png"), "~click 1"});
    CPictureDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const std::string& t = io.transcript;
    for (const Case& c : cases) {
        // The note must come directly after its echoed command, and just once, which ties each
        // message to the line that caused it.
        EXPECT_EQ(count(t, c.line + "\n" + c.note + "\n"), 1u) << c.line << "\n" << t;
        if (!c.path.empty()) {
            EXPECT_FALSE(fs::exists(c.path)) << c.path;
        }
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.png"));
    // The good picture comes after the four refusals, so its presence shows that snapshots still
    // work after a failure.
    EXPECT_TRUE(Picture(file("ok.png")).ok()) << "the dialog went on";
    EXPECT_EQ(count(t, "[dialog \"图片\" closed: OK]"), 1u) << t;
}

}  // namespace

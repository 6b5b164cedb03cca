#pragma once
// Fixture of the summary-table tests: labels in a fresh drawing, the host's
// own commands (INSERT, MOVE), the shipped templates copied into the test's
// system folder, the environment read from an absent settings file (the
// defaults), and readers of the drawn table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../support/LabelDrawing.h"
#include "host/commands/HostCommands.h"
#include "oddb/OdDb.h"
#include "quarvel/settings/Environment.h"
#include "win/Codepage.h"

namespace qvtest {

inline std::filesystem::path BinFolder()
{
    const char* bin = std::getenv("QV_BIN");
    return bin ? std::filesystem::path(bin) : std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

inline std::string Utf8(const OdString& s) { return GbkToUtf8(s.toGbk()); }
inline std::string Utf8(const CString& s) { return GbkToUtf8(s.GetString()); }

// One drawn block reference: its role by extended data and its attributes.
struct DrawnPart {
    OdDbObjectId id;
    std::string role;  // "TITLE", "BODY", "SUM", "POINT" or ""
    int number = -1;   // the 1070 item
    double height = 0; // the 1040 item (base point)
    std::string block;
    std::string layer;
    OdGePoint3d position;
    double scale = 0;
    OdGeExtents3d extents;
    std::map<std::string, std::string> attributes;  // tag -> text (UTF-8)
};

// The fixture's scripted input with two extra lines: "#rm FILE" removes a
// template from the test's folder when the input gets there (between the
// dialog's start and its OK); "#echo" writes "[CMDECHO n]" to the transcript.
class TemplateHookIo : public win::UserIo {
public:
    TemplateHookIo(ScriptIo& inner, const std::filesystem::path& folder) : inner_(inner), folder_(folder) {}
    bool readLine(std::string& line) override {
        while (inner_.readLine(line)) {
            if (line == "#echo") {
                sds_resbuf v{};
                icedGetVar("CMDECHO", &v);
                inner_.write("[CMDECHO " + std::to_string(v.resval.rint) + "]");
                continue;
            }
            if (line.compare(0, 4, "#rm ") != 0) return true;
            std::filesystem::remove(folder_ / line.substr(4));
        }
        return false;
    }
    void write(const std::string& text) override { inner_.write(text); }

private:
    ScriptIo& inner_;
    std::filesystem::path folder_;
};

class SummaryTest : public LabelDrawingTest {
protected:
    void SetUp() override {
        LabelDrawingTest::SetUp();
        hookIo = std::make_unique<TemplateHookIo>(io, sysDir / "QuarvelTables");
        ichost::session().setUserIo(hookIo.get());
        ichost::registerHostCommands();
        tables = sysDir / "QuarvelTables";
        std::filesystem::create_directories(tables);
        for (const char* name : {"HEAD_T.dxf", "BODY_B.dxf", "SUM_S.dxf"})
            std::filesystem::copy_file(BinFolder() / "QuarvelTables" / name, tables / name);
        ReadEnvironmentSettings();
    }
    void TearDown() override {
        ResetEnvironment();
        LabelDrawingTest::TearDown();
    }

    // A slab label of prefix and code, w x h, at slot * 1000 along x.
    OdDbObjectId slab(const char* prefix, const char* code, double w, double h, int slot)
    {
        LabelSpec s;
        s.prefix = prefix;
        s.number = code;
        s.width = w;
        s.height = h;
        s.area = w * h;
        s.up = w;
        s.down = w;
        s.left = h;
        s.right = h;
        s.position = OdGePoint3d(1000.0 * slot, -5000, 0);
        return addLabel(s);
    }

    // Every live model-space entity that carries table data, in drawing order.
    std::vector<DrawnPart> parts()
    {
        std::vector<DrawnPart> out;
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
        for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) {
            OdDbEntityPtr e = it->entity();
            DrawnPart p;
            p.id = it->objectId();
            for (const char* role : {"TITLE", "BODY", "SUM", "POINT"}) {
                OdResBufPtr x = e->xData(OdString::fromUtf8(std::string("QV_XDATA_") + role));
                if (x.isNull()) continue;
                p.role = role;
                for (OdResBufPtr rb = x; !rb.isNull(); rb = rb->next()) {
                    if (rb->restype() == 1070) p.number = rb->getInt16();
                    if (rb->restype() == 1040) p.height = rb->getDouble();
                }
                break;
            }
            p.layer = Utf8(e->layer());
            e->getGeomExtents(p.extents);
            if (OdDbBlockReference* r = OdDbBlockReference::cast(e.get())) {
                OdDbBlockTableRecordPtr b = r->blockTableRecord().safeOpenObject(OdDb::kForRead);
                p.block = Utf8(b->getName());
                p.position = r->position();
                p.scale = r->scaleFactors().sx;
                for (OdDbObjectIteratorPtr a = r->attributeIterator(); !a->done(); a->step()) {
                    OdDbAttributePtr att = OdDbAttribute::cast(a->entity());
                    if (!att.isNull()) p.attributes[Utf8(att->tag())] = Utf8(att->textString());
                }
            } else if (OdDbPoint* pt = OdDbPoint::cast(e.get())) {
                p.position = pt->position();
            }
            out.push_back(p);
        }
        return out;
    }
    std::vector<DrawnPart> partsOf(const std::string& role)
    {
        std::vector<DrawnPart> out;
        for (const DrawnPart& p : parts())
            if (p.role == role) out.push_back(p);
        return out;
    }
    int entityCount()
    {
        int n = 0;
        OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForRead);
        for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) ++n;
        return n;
    }
    // The live groups of the drawing with their live members.
    std::vector<std::pair<bool, OdDbObjectIdArray>> groups()
    {
        std::vector<std::pair<bool, OdDbObjectIdArray>> out;
        OdDbDictionaryPtr d = db->getGroupDictionaryId().safeOpenObject(OdDb::kForRead);
        for (OdDbDictionaryIteratorPtr it = d->newIterator(); !it->done(); it->next()) {
            OdDbGroupPtr g = OdDbGroup::cast(it->objectId().openObject(OdDb::kForRead));
            if (g.isNull()) continue;
            OdDbObjectIdArray ids;
            g->allEntityIds(ids);
            out.emplace_back(g->isAnonymous(), ids);
        }
        return out;
    }
    size_t count(const std::string& utf8) const
    {
        size_t n = 0;
        for (size_t at = io.transcript.find(utf8); at != std::string::npos; at = io.transcript.find(utf8, at + 1)) ++n;
        return n;
    }

    // A template drawing in the test's template folder: a width x height frame
    // with its base point at the lower right, and one attribute definition per
    // tag (UTF-8 tag, default text) in the order given.
    void writeTemplate(const char* file, double width, double height,
                       std::vector<std::pair<const char*, const char*>> tags)
    {
        OdDbDatabasePtr t = OdDbDatabase::createObject(true);
        OdDbBlockTableRecordPtr ms = t->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        const double frame[4][4] = {{-width, 0, 0, 0}, {-width, height, 0, height}, {-width, 0, -width, height},
                                    {0, 0, 0, height}};
        for (const auto& f : frame) {
            OdDbLinePtr l = OdDbLine::createObject();
            l->setDatabaseDefaults(t.get());
            l->setStartPoint(OdGePoint3d(f[0], f[1], 0));
            l->setEndPoint(OdGePoint3d(f[2], f[3], 0));
            ms->appendOdDbEntity(l.get());
        }
        const double cellWidth = width / static_cast<double>(tags.empty() ? 1 : tags.size());
        double x = -width;
        for (const auto& tag : tags) {
            OdDbAttributeDefinitionPtr a = OdDbAttributeDefinition::createObject();
            a->setDatabaseDefaults(t.get());
            a->setTag(OdString::fromUtf8(tag.first));
            a->setTextString(OdString::fromUtf8(tag.second));
            a->setHeight(height / 4);
            a->setHorizontalMode(OdDb::kTextFit);
            a->setVerticalMode(OdDb::kTextBase);
            a->setPosition(OdGePoint3d(x + 0.5, height / 4, 0));
            a->setAlignmentPoint(OdGePoint3d(x + cellWidth - 0.5, height / 4, 0));
            ms->appendOdDbEntity(a.get());
            x += cellWidth;
        }
        ms.release();
        t->writeFile(OdString::fromUtf8((tables / file).string()));
    }
    void removeTemplate(const char* file) { std::filesystem::remove(tables / file); }

    // The names of the drawing's block definitions.
    std::vector<std::string> blockNames()
    {
        std::vector<std::string> out;
        OdDbBlockTablePtr t = db->getBlockTableId().safeOpenObject(OdDb::kForRead);
        for (OdDbSymbolTableIteratorPtr it = t->newIterator(); !it->done(); it->step()) {
            OdDbObjectPtr r = it->getRecordId().openObject(OdDb::kForRead);
            if (OdDbBlockTableRecord* b = OdDbBlockTableRecord::cast(r.get())) out.push_back(Utf8(b->getName()));
        }
        return out;
    }

    std::filesystem::path tables;
    std::unique_ptr<TemplateHookIo> hookIo;
};

}  // namespace qvtest

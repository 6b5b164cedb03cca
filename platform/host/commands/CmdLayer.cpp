// LAYER: make (and set current), set current, new, on, off, colour, lock and
// unlock, asked option after option until an empty answer.
#include <cstring>
#include <string>
#include <vector>

#include "host/commands/CommandSupport.h"
#include "host/commands/HostCommands.h"
#include "host/iced.h"
#include "host/icut.h"
#include "host/impl/ScriptText.h"
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbLayerTable.h"
#include "oddb/OdDbLayerTableRecord.h"
#include "win/Codepage.h"

namespace ichost {
namespace cmd {
namespace {

// "A, ,B" gives "A" and "B": pieces are trimmed and blank ones dropped, so an empty list gives no
// names. Cutting at the comma byte cannot split a Chinese character, as the second byte of a GBK
// pair is 0x40 or higher and the comma is 0x2C.
std::vector<std::string> SplitNames(const std::string& list) {
    std::vector<std::string> names;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type comma = list.find(',', start);
        const std::string name = trim(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!name.empty())
            names.push_back(name);
        if (comma == std::string::npos)
            return names;
        start = comma + 1;
    }
}

// "*" and "?" wildcards, ASCII letters compared without regard to case.
bool Matches(const char* pattern, const char* text) {
    // The pattern must cover the whole text: "WALL" does not match "Wall-1", but "WALL*" does,
    // with the star taking up "-1".
    if (*pattern == '\0')
        return *text == '\0';
    // A star either matches nothing, and the rest of the pattern is tried here, or takes one
    // character and stays in force. This must come before the end-of-text test below, or "A*"
    // would not match "A".
    if (*pattern == '*')
        return Matches(pattern + 1, text) || (*text != '\0' && Matches(pattern, text + 1));
    if (*text == '\0')
        return false;
    const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (*pattern == '?' || up(*pattern) == up(*text))
        return Matches(pattern + 1, text + 1);
    return false;
}

// The refused characters include the comma, "*" and "?", which SplitNames and Matches treat as
// syntax. A layer named with them could not be picked out literally in a name list.
bool ValidLayerName(const std::string& gbk) {
    return !gbk.empty() && gbk.find_first_of("<>/\\\":;?*|,=`") == std::string::npos;
}

// The current layer is held both in the database and in the CLAYER variable; setting them together
// here keeps the two in step.
void SetCurrent(OdDbDatabase* db, OdDbObjectId id, const std::string& gbkName) {
    db->setCLAYER(id);
    SetClayerVariable(gbkName);
}

// The layer of that name, made when missing; null after a message when the
// name is unusable.
OdDbObjectId MakeLayer(OdDbDatabase* db, const std::string& gbkName) {
    // Opened for write even for the lookup, because the same table object takes the new record
    // when the name is missing.
    OdDbLayerTablePtr table = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId found = table->getAt(OdString::fromGbk(gbkName));
    // Looked up before the name is checked, so the naming rule applies to new layers and not to
    // one already in the table.
    if (!found.isNull())
        return found;
    if (!ValidLayerName(gbkName)) {
        icutPrintf(GBK("图层名“%s”无效。\n"), gbkName.c_str());
        return OdDbObjectId::kNull;
    }
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OdString::fromGbk(gbkName));
    return table->add(layer.get());
}

// The layers a list of names and patterns names, each pattern that matches
// nothing reported.
std::vector<OdDbObjectId> FindLayers(OdDbDatabase* db, const std::string& gbkList) {
    // A layer matched by two patterns appears twice, as A1 does for "A*,*1". The callers here set
    // fixed values, so the repeat changes nothing; a toggle would need the duplicates removed.
    std::vector<OdDbObjectId> ids;
    OdDbLayerTablePtr table = db->getLayerTableId().safeOpenObject(OdDb::kForRead);
    for (const std::string& pattern : SplitNames(gbkList)) {
        bool any = false;
        // Plain names take this scan too, since a pattern without wildcards simply matches its own
        // name, in either case for ASCII letters.
        for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
            OdDbSymbolTableRecordPtr rec = it->getRecord();
            if (rec && Matches(pattern.c_str(), rec->getName().toGbk().c_str())) {
                ids.push_back(it->getRecordId());
                any = true;
            }
        }
        if (!any)
            icutPrintf(GBK("找不到图层“%s”。\n"), pattern.c_str());
    }
    return ids;
}

std::string CurrentLayerName(OdDbDatabase* db) {
    OdDbLayerTableRecordPtr layer = db->getCLAYER().openObject(OdDb::kForRead);
    // Falls back to layer "0" when the current layer's record cannot be opened, so the colour
    // prompt still has a default to offer.
    return layer ? layer->getName().toGbk() : std::string("0");
}

bool ReadColor(int& index) {
    char typed[512] = "";
    if (icedGetString(0, GBK("输入颜色名或编号 (1-255): "), typed) != RTNORM)
        return false;
    // The order is significant: a name's position plus one is its colour index. "green" is
    // upper-cased, found at position 2 and gives 3.
    static const char* const kNames[] = {"RED", "YELLOW", "GREEN", "CYAN", "BLUE", "MAGENTA", "WHITE"};
    const std::string word = upper(trim(typed));
    for (int i = 0; i < 7; ++i)
        if (word == kNames[i]) {
            index = i + 1;
            return true;
        }
    double v = 0;
    // Comparing with the truncated value rejects fractions: 2.5 differs from 2. Whole numbers
    // outside 1 to 255, such as 0 and 256, fail the range test, and index is left untouched.
    if (!parseNumber(word, v) || v != static_cast<int>(v) || v < 1 || v > 255) {
        icutPrintf(GBK("颜色须为 1 到 255 的编号或颜色名。\n"));
        return false;
    }
    index = static_cast<int>(v);
    return true;
}

}  // namespace

void layer() {
    OdDbDatabase* db = WorkingDatabase();
    if (!db)
        return;
    for (;;) {
        // The comparisons below rely on the keyword coming back spelled as in this list, so "LOck"
        // has to match here and there. The capitals mark the shortest accepted abbreviation, which
        // keeps LO for locking.
        icedInitGet(0, "Make Set New ON OFF Color LOck Unlock");
        char kw[512] = "";
        const int st = icedGetKword(
            GBK("输入选项 [生成(M)/设置(S)/新建(N)/开(ON)/关(OFF)/颜色(C)/锁定(LO)/解锁(U)]: "), kw);
        // The normal way out of the loop: an empty answer, or a status other than RTNORM, ends the
        // command. Changes made by earlier options stay.
        if (st != RTNORM || kw[0] == '\0')
            return;
        const std::string option = kw;
        char typed[512] = "";
        if (option == "Make" || option == "Set") {
            const char* prompt = option == "Make" ? GBK("输入新图层名（成为当前图层）: ") : GBK("输入要设置为当前图层的名称: ");
            if (icedGetString(1, prompt, typed) != RTNORM)
                return;
            const std::string name = trim(typed);
            // A blank name returns to the option prompt instead of ending the command.
            if (name.empty())
                continue;
            OdDbObjectId id;
            if (option == "Make") {
                id = MakeLayer(db, name);
            } else {
                OdDbLayerTablePtr table = db->getLayerTableId().safeOpenObject(OdDb::kForRead);
                id = table->getAt(OdString::fromGbk(name));
                if (id.isNull())
                    icutPrintf(GBK("找不到图层“%s”。\n"), name.c_str());
            }
            if (!id.isNull()) {
                OdDbLayerTableRecordPtr rec = id.safeOpenObject(OdDb::kForRead);
                // The name is read back from the record, so CLAYER gets the spelling stored in the
                // table even if the user typed it differently.
                SetCurrent(db, id, rec->getName().toGbk());
            }
        } else if (option == "New") {
            if (icedGetString(1, GBK("输入新图层的名称列表: "), typed) != RTNORM)
                return;
            // The returned ids are dropped because New leaves the current layer alone. An invalid
            // name is reported by MakeLayer and the remaining names are still made.
            for (const std::string& name : SplitNames(typed))
                MakeLayer(db, name);
        } else if (option == "Color") {
            int color = 0;
            if (!ReadColor(color))
                continue;
            const std::string current = CurrentLayerName(db);
            // Just the literal is converted; the current layer's name is already GBK and
            // converting it again would garble it.
            const std::string prompt = Utf8ToGbk("输入图层名列表 <") + current + ">: ";
            if (icedGetString(1, prompt.c_str(), typed) != RTNORM)
                return;
            // Enter colours the current layer. The default goes through FindLayers in the same way
            // as a typed list.
            const std::string list = trim(typed).empty() ? current : std::string(typed);
            for (OdDbObjectId id : FindLayers(db, list)) {
                OdDbLayerTableRecordPtr rec = id.safeOpenObject(OdDb::kForWrite);
                rec->setColorIndex(static_cast<OdUInt16>(color));
            }
        } else {
            const char* prompt = GBK("输入图层名列表: ");
            if (icedGetString(1, prompt, typed) != RTNORM)
                return;
            // ON, OFF, LOck and Unlock share this prompt and loop. A blank answer yields no
            // patterns, so nothing changes and no message appears.
            for (OdDbObjectId id : FindLayers(db, typed)) {
                OdDbLayerTableRecordPtr rec = id.safeOpenObject(OdDb::kForWrite);
                if (option == "ON")
                    rec->setIsOff(false);
                else if (option == "OFF")
                    rec->setIsOff(true);
                else if (option == "LOck")
                    rec->setIsLocked(true);
                else
                    rec->setIsLocked(false);
            }
        }
    }
}

}  // namespace cmd
}  // namespace ichost

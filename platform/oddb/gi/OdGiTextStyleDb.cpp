// Display text styles from the drawing's text style records.
#include "oddb/OdDbDatabase.h"
#include "oddb/OdDbHostAppServices.h"
#include "oddb/OdDbObjectId.h"
#include "oddb/OdDbTextStyleTable.h"
#include "oddb/OdDbTextStyleTableRecord.h"
#include "oddb/gi/OdGiTextStyle.h"

// giStyle is written only after the record has opened and passed the cast, so the early returns
// leave it untouched.
OdResult giFromDbTextStyle(const OdDbObjectId& styleId, OdGiTextStyle& giStyle) {
    OdDbObjectPtr object;
    OdResult status = styleId.openObject(object, OdDb::kForRead);
    if (status != eOk) return status;
    OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::cast(object);
    if (record.isNull()) return eNotThatKindOfClass;
    // A style naming a system font by typeface has no file name; fontconfig
    // resolves the typeface as a family name.
    OdString font = record->fileName();
    // The file name wins when a record has both.
    if (font.isEmpty()) font = record->typeface();
    giStyle.set(font, record->bigFontFileName(), record->textSize(), record->xScale(),
                record->obliquingAngle());
    // Needed separately because set does not touch the name, and a reused style would keep its old
    // one.
    giStyle.setStyleName(record->getName());
    return eOk;
}

// Same work with the arguments in the other order.
OdResult fromOdDbTextStyle(OdGiTextStyle& giStyle, const OdDbObjectId& styleId) {
    return giFromDbTextStyle(styleId, giStyle);
}

OdResult fromOdDbTextStyle(OdGiTextStyle& giStyle, const OdString& styleName, OdDbDatabase* database) {
    // A null database means the host's working database, which may itself be null.
    if (!database) database = oddbHostApplicationServices()->workingDatabase();
    if (!database) return eNoDatabase;
    OdDbObjectPtr object;
    OdResult status = database->getTextStyleTableId().openObject(object, OdDb::kForRead);
    if (status != eOk) return status;
    OdDbTextStyleTablePtr table = OdDbTextStyleTable::cast(object);
    if (table.isNull()) return eNotThatKindOfClass;
    OdDbObjectId styleId = table->getAt(styleName);
    // Checked here so that an unknown name answers eKeyNotFound instead of whatever opening a null
    // id would give.
    if (styleId.isNull()) return eKeyNotFound;
    return giFromDbTextStyle(styleId, giStyle);
}

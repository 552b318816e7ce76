// The print command of the list window and the default templates of the
// reference-book prints.

#include "reports/referenceprint.h"

#include "core/database.h"
#include "core/catalogue.h"
#include "lists/listcontroller.h"
#include "lists/listlayout.h"
#include "platform/programfolder.h"
#include "platform/workbook/templates.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace reports {

namespace {

// The kinds that print through the generic list print with a template of their own.
const QList<int> &templateKinds()
{
    // Held in a function-local static, so the list is built on the first call, which comes from
    // registerTemplates during static initialisation. A kind left out here gets no default
    // template from listTemplate.
    static const QList<int> kinds = {0, 1, 3, 7, 10, 11, 13, 14, 15, 22, 24, 25, 28, 29, 30, 31, 35, 36,
                                     37, 38, 42, 43, 52, 55, 59, 62, 63, 64, 66, 68};
    return kinds;
}

// Shared by the three template builders below, so a change here alters the caption rows of them
// all.
void captionStyle(wb::Sheet &sheet, const wb::Range &range)
{
    sheet.setBold(range, true);
    sheet.setWrapText(range, true);
    sheet.setHorizontalAlignment(range, wb::HAlign::Center);
    sheet.setVerticalAlignment(range, wb::VAlign::Center);
}

// A reference book's template: the title row and the captions of its
// printed columns in row 3 (rows 3 and 4 of the frying-fat form, which
// numbers its columns in row 5).
wb::Workbook listTemplate(int kind)
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &sheet = book.activeSheet();
    sheet.setText(1, 1, isJournalKind(kind) ? QStringLiteral("Журнал документов ") + PrintTitles(kind) : PrintTitles(kind));
    sheet.setBold(wb::Range(1, 1), true);
    sheet.setFontSize(wb::Range(1, 1), 14);
    // Default inputs do here, because only the columns' order and captions are needed and no list
    // window is at hand. The columns reference below points into this layout, so the layout has to
    // stay alive until the captions are written.
    const lists::ListLayout layout = lists::buildListLayout(kind, lists::LayoutInputs{});
    const QList<lists::ColumnSpec> &columns =
        kind == core::kind::VitaminContents || kind == core::kind::Substitutes ? layout.detail : layout.master;
    // R is used as a column offset: with 1, column 1 is kept for the row number and the first
    // caption moves to column 2.
    const int R = PrintRowNumbers(kind);
    // Keeps the index columns[s - 1] in range and leaves out the last column of the layout. With 5
    // columns to print and a layout of 4, n is min(5, 3) = 3; an empty layout gives 0 and the loop
    // does not run.
    const int n = std::min<int>(PrintColumnCounts(kind), std::max<int>(0, int(columns.size()) - 1));
    if (R == 1)
        sheet.setText(3, 1, QStringLiteral("№"));
    for (int s = 1; s <= n; ++s) {
        int c = s + R;
        if (kind == core::kind::NutrientDistribution) {
            c = s == 1 ? 2 : s + 2;
            sheet.merge(wb::Range(3, c, 3, c + 1));
        }
        // This form ignores the offset R, so its first caption stands in column 1. Each caption is
        // merged over rows 3 and 4.
        if (kind == core::kind::FryingFatUse) {
            c = s;
            sheet.merge(wb::Range(3, c, 4, c));
        }
        sheet.setText(3, c, columns[s - 1].caption);
        sheet.setColumnWidth(c, 18);
    }
    // Written after the loop, so it replaces whatever caption the loop put into column 7.
    if (kind == core::kind::PhysiologicalNorms)
        sheet.setText(3, 7, QStringLiteral("Витамины, мг"));
    captionStyle(sheet, wb::Range::rows(3, kind == core::kind::FryingFatUse ? 4 : 3));
    const int captionsEnd = kind == core::kind::FryingFatUse ? 4 : 3;
    // The page direction follows the kind's own column count, not the clamped n: 5 columns stay
    // portrait, 6 go landscape.
    wb::setFormPage(sheet,
                    PrintColumnCounts(kind) > 5 ? wb::PageSetup::Orientation::Landscape
                                                : wb::PageSetup::Orientation::Portrait,
                    3, captionsEnd);
    return book;
}

// With all groups a leading group column moves the other 14 captions one place right, so the
// number stands in column 2 instead of 1.
wb::Workbook productTemplate(bool allGroups)
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &sheet = book.activeSheet();
    QStringList captions;
    if (allGroups)
        captions << QStringLiteral("Группа");
    captions << QStringLiteral("№") << QStringLiteral("Наименование") << QStringLiteral("Ед. изм.")
             << QStringLiteral("Код") << QStringLiteral("Белки, г") << QStringLiteral("Жиры, г")
             << QStringLiteral("Углеводы, г") << QStringLiteral("Ккал") << QStringLiteral("Срок хранения")
             << QStringLiteral("Округление") << QStringLiteral("Отходы, %") << QStringLiteral("Плановая цена")
             << QStringLiteral("Витаминизация") << QStringLiteral("Лактация");
    for (int c = 0; c < captions.size(); ++c)
        sheet.setText(3, c + 1, captions[c]);
    captionStyle(sheet, wb::Range::rows(3, 3));
    // Too wide to read at one page wide: printed across pages at full size,
    // the captions and the group, number and name columns on every page.
    wb::setFormPage(sheet, wb::PageSetup::Orientation::Landscape, 3, 3);
    // These settings come after setFormPage so that they hold whatever that call has put into the
    // page setup.
    sheet.pageSetup().fitToPages = false;
    sheet.pageSetup().titleFirstColumn = 1;
    sheet.pageSetup().titleLastColumn = allGroups ? 3 : 2;
    return book;
}

wb::Workbook seasonalTemplate()
{
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &sheet = book.activeSheet();
    const QStringList captions = {QStringLiteral("№"), QStringLiteral("Начало периода"),
                                  QStringLiteral("Окончание периода"), QStringLiteral("Потери, %")};
    for (int c = 0; c < captions.size(); ++c) {
        // The text goes into row 3, the top-left cell of the merged pair, since a merged range
        // shows the content of that cell.
        sheet.merge(wb::Range(3, c + 1, 4, c + 1));
        sheet.setText(3, c + 1, captions[c]);
        sheet.setColumnWidth(c + 1, c == 0 ? 8 : 18);
    }
    captionStyle(sheet, wb::Range::rows(3, 4));
    wb::DrawExcelBorders(sheet, wb::Range(3, 1, 4, 4));
    wb::setFormPage(sheet, wb::PageSetup::Orientation::Portrait, 3, 4);
    return book;
}

// The search dialog of the reference books closes before a print.
void closeSearchDialog()
{
    // The dialog is found by the beginning of its window title, so changing that title breaks the
    // match, and another visible top-level window with the same beginning is closed too.
    // topLevelWidgets returns a list by value, so closing a window does not disturb the loop.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().startsWith(QStringLiteral("Найти")))
            w->close();
}

// Registered as the program starts, before the templates folder is filled.
void registerTemplates()
{
    // The kind is captured by value, so the registered builder does not depend on the loop
    // variable after the loop ends.
    for (int kind : templateKinds())
        wb::registerDefaultTemplate(templateBaseName(kind), [kind] { return listTemplate(kind); });
    wb::registerDefaultTemplate(productTemplateName(true), [] { return productTemplate(true); });
    wb::registerDefaultTemplate(productTemplateName(false), [] { return productTemplate(false); });
    // Both seasonal names get the same form; only the names they are registered under differ.
    wb::registerDefaultTemplate(seasonalTemplateName(true), [] { return seasonalTemplate(); });
    wb::registerDefaultTemplate(seasonalTemplateName(false), [] { return seasonalTemplate(); });
}

// The comma expression runs registerTemplates for its effect and leaves true as the value. It runs
// during static initialisation, so whatever registerTemplates calls in other source files must not
// rely on namespace-scope objects there that may not be constructed yet.
const bool kTemplatesRegistered = (registerTemplates(), true);

}  // namespace

void registerReports()
{
    Q_UNUSED(kTemplatesRegistered);
    // The result is an empty QVariant when the target is not a list window or there is no
    // database, else a bool telling whether the print was saved.
    core::registerCommand(core::CommandId::PrintReferenceBook, [](const core::CommandCall &call) -> QVariant {
        auto *list = qobject_cast<lists::ListController *>(call.target);
        dao::Database *db = list ? list->database() : core::database();
        if (!list || !db)
            return {};
        if (list->kind() != core::kind::RoomEquipment && list->kind() != core::kind::Requirements)
            closeSearchDialog();
        PrintEnvironment env;
        env.programFolder = programfolder::path();
        // The callbacks hold the bare list pointer, so env must not be kept beyond the life of the
        // list; here it is a local that ends with the command.
        env.status = [list](const QString &text) { list->showStatus(text); };
        env.runCommand = [list](core::CommandId id, const QVariantList &arguments) { list->run(id, arguments); };
        const PrintOutcome out = printReferenceBook(listPrintSource(*list), *db, env);
        return out.saved.saved;
    });
}

}  // namespace reports

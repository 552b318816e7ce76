/*
 * Prints a saved menu-requirement as a workbook. The print function checks the form, the saved id,
 * the template file and the presence of consumers, reads the template, lets the filler of the
 * chosen form write into it, then saves and opens the result. A check that fails returns a default
 * result before a file is saved. Database errors from the queries and the fillers end in one
 * message and a status text.
 */
#include "requirement/printcells.h"
#include "requirement/requirementprint.h"

#include "core/mainwindow.h"
#include "core/widgets/windows.h"
#include "platform/dao/dao.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/workbook/printframe.h"
#include "platform/workbook/templates.h"
#include "platform/workbook/workbook.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace requirement {

namespace {

// Shown when the print starts and again, with 100% appended, after the form is filled.
const QString Progress = printcells::progress();

void status(const QString &text)
{
    core::setStatusText(text);
}

// A count of the day menu's consumer rows. Throws dao::Error when it cannot be read.
int countOf(dao::Database &db, const QString &sql, int dayMenuId)
{
    // The statement must have exactly one placeholder, which takes the day menu's id.
    return db.scalar(sql, {dayMenuId}).toInt();
}

// Nothing half-made is kept or shown; the user learns why.
void reportFailure(const dao::Error &e)
{
    prompts::critical(QStringLiteral("Не удалось сформировать печатную форму меню-требования: ") + e.message());
    status(QStringLiteral("Печатная форма меню-требования не выполнена."));
}

}  // namespace

QString templateNameOf(PrintForm form)
{
    switch (form) {
    case PrintForm::Standard: return QStringLiteral("Меню-требованиеПродукты");
    case PrintForm::Cook: return QStringLiteral("Меню-требование");
    case PrintForm::Form299: return QStringLiteral("Меню-требование№299");
    case PrintForm::Okud0504202: return QStringLiteral("Меню-требование (ОКУД 0504202)");
    // None has no template; it leaves the switch for the empty name below.
    case PrintForm::None: break;
    }
    return {};
}

QString filePrefixOf(PrintForm form)
{
    // Each form's file is named by the form, as the settings list them, so
    // that prints of one day in different forms are told apart.
    switch (form) {
    case PrintForm::Standard: return QStringLiteral("Меню-требование №299-мех на ");
    case PrintForm::Form299: return QStringLiteral("Меню-требование №299 на ");
    case PrintForm::Cook: return QStringLiteral("Меню-требование для повара на ");
    case PrintForm::Okud0504202: return QStringLiteral("Меню-требование (ОКУД 0504202) на ");
    case PrintForm::None: break;
    }
    return {};
}

// Reads the size from the section "User" under the given key. Text that is not a number, zero and
// negative sizes give the fallback: "10" gives 10, while "0" and "-3" give 8 with the default
// fallback.
double printFontSize(const char *key, double fallback)
{
    double size = 0;
    const QString text = settings::text(QStringLiteral("User"), QString::fromLatin1(key));
    return dao::parseNumber(text, &size) && size > 0 ? size : fallback;
}

wb::SaveResult printRequirement(dao::Database &db, PrintForm form, const PrintJob &job,
                                const core::ProgramOptions &options, const wb::DesktopOpener &opener)
{
    wb::SaveResult result;
    if (form == PrintForm::None)
        return result;
    // The forms print the saved menu-requirement; a new one has nothing saved yet.
    if (job.requirementId <= 0) {
        prompts::message(QStringLiteral("Меню-требование еще не сохранено. Сохраните его, затем печатайте."),
                         prompts::Icon::Warning);
        return result;
    }
    const bool stateForm = form == PrintForm::Form299 || form == PrintForm::Okud0504202;
    // The job is const, so the price mode of form No. 299 is settled in a copy; the two state
    // forms are filled from that copy, the other two from the job.
    PrintJob work = job;
    if (form == PrintForm::Form299) {
        // Planned card prices do not apply to the issue of products.
        try {
            // Overrides the price mode the caller put into the job; a null in the column reads as
            // 0.
            work.priceMode = db.scalar(QStringLiteral("SELECT filtr FROM day_menu WHERE id = ?"), {job.dayMenuId}).toInt();
        } catch (const dao::Error &e) {
            reportFailure(e);
            return result;
        }
        // Mode 2 goes on as 1, while 0 and 1 pass unchanged. The user is told even when the job is
        // quiet.
        if (work.priceMode == 2) {
            prompts::information(QStringLiteral(
                "В Меню на день установлен расчет цен по плановым ценам технологических карт, однако данный тип "
                "расчета цен неприменим для меню-требования. Расчет цен будет выполнен по плановым ценам продуктов."));
            work.priceMode = 1;
        }
    }
    status(Progress);

    // The template.
    const QString name = templateNameOf(form);
    const QString templatePath =
        QDir(programfolder::subfolder(QStringLiteral("Шаблоны"))).filePath(wb::templateFileName(name));
    if (!QFileInfo::exists(templatePath)) {
        prompts::message(QStringLiteral("Шаблон Меню-требования не найден! Он должен находиться в файле \"")
                             + wb::templateFileName(name) + QStringLiteral("\" в папке \"Шаблоны\". Печать невозможна")
                             + (form == PrintForm::Form299 ? QStringLiteral(".") : QString()),
                         prompts::Icon::Warning);
        return result;
    }

    // Someone to feed.
    QDate day;
    try {
        // A consumer row counts when its quantity is above zero and its type exists in
        // type_eating; a null quantity fails the comparison and drops out.
        if (countOf(db, QStringLiteral("SELECT count(t.id) FROM quantity_eating AS q JOIN day_menu_point AS d "
                                       "ON d.id = q.id_day_menu_point JOIN type_eating AS t "
                                       "ON t.id = q.id_type_eating WHERE d.id_day_menu = ? AND q.quantity > 0"),
                    job.dayMenuId)
            == 0) {
            prompts::message(QStringLiteral("Печать невозможна! Нет активных типов довольствующихся!"),
                             prompts::Icon::Warning);
            return result;
        }
        if (stateForm
            && countOf(db, QStringLiteral("SELECT count(q.id) FROM quantity_eating AS q JOIN day_menu_point AS d "
                                          "ON d.id = q.id_day_menu_point WHERE d.id_day_menu = ? AND q.quantity > 0"),
                       job.dayMenuId)
                   == 0) {
            prompts::message(
                QStringLiteral("Невозможно сформировать меню-требование! Укажите количество довольствующихся!"),
                prompts::Icon::Warning);
            return result;
        }
        // The day goes into the file name. It is read before the workbook is made, so a database
        // failure here stops the print early.
        day = db.scalar(QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?"), {job.dayMenuId}).toDate();
    } catch (const dao::Error &e) {
        reportFailure(e);
        return result;
    }

    // The workbook from the template; one that cannot be read stops the
    // print, as a missing one does.
    wb::PrintTemplate read = wb::readPrintTemplate(templatePath, {});
    if (read.stopped) {
        status(QStringLiteral("Печатная форма меню-требования не выполнена."));
        return result;
    }
    // A reference, so the fillers change the workbook held in `read`, and that same one is saved
    // below. Dereferencing it relies on the check of `stopped` just above.
    std::optional<wb::Workbook> &book = read.book;
    if (!book->selectSheet(QStringLiteral("Лист1")))
        book->activeSheet();

    // A filler that throws may leave the sheet half written. Saving comes after this block, so
    // such a workbook is not written to disk.
    try {
        switch (form) {
        case PrintForm::Standard:
            fillStandardRequirement(db, *book, job, options);
            break;
        case PrintForm::Cook:
            fillCookRequirement(db, *book, job, options);
            break;
        case PrintForm::Form299:
            fillForm299Requirement(db, *book, work, options);
            break;
        case PrintForm::Okud0504202:
            fillOkud0504202Requirement(db, *book, work, options);
            break;
        // Already turned away at the top; listed so that the switch names each form.
        case PrintForm::None:
            return result;
        }
    } catch (const dao::Error &e) {
        reportFailure(e);
        return result;
    }
    status(Progress + QStringLiteral("100%"));

    result = wb::saveAndOpen(*book, wb::documentsFolder(programfolder::path()),
                             filePrefixOf(form) + day.toString(QStringLiteral("dd.MM.yyyy")), opener);
    core::showMainWindow();
    wb::reportPrint(result, QStringLiteral("меню-требования "), job.quiet);
    if (result.saved)
        status(QStringLiteral("Печатная форма меню-требования выполнена."));
    else
        status(QStringLiteral("Печатная форма меню-требования выполнена, но не сохранена."));
    return result;
}

}  // namespace requirement

// A menu-requirement of 480 dishes against 16 times one of 30, on the
// generated kitchen (bench/kitchen.h) with its dishes drawing on 40
// products, so that both menus use every product and only the dishes grow:
//   requirement_prints ratio ...       the largest of the three prints' ratios
//                                      below (each goal holds for each form)
//   requirement_print_standard ratio ...  printing the standard form of the
//                                      480-dish menu-requirement (the workbook
//                                      saved) against 16 times printing the
//                                      30-dish one
//   requirement_print_299 ratio ...    the same for form No. 299
//   requirement_print_okud ratio ...   the same for form OKUD 0504202
//   requirement_window_480 ratio ...   opening the menu-requirement window on a
//                                      working copy of the 480-dish one (built,
//                                      loaded with its stock and grid, shown)
//                                      against 16 times opening it on the
//                                      30-dish one
//   products_book ratio ...            printing the products book of every
//                                      group (4,800 products in 20 groups with 5
//                                      vitamin contents each, printed across
//                                      pages) against 4 times printing it with
//                                      1,200 products
// Each time is the median of BENCH_RUNS runs (3 unless told); BENCH_DETAIL=1
// prints the times and the menus' sizes; BENCH_PROFILE=<standard|299|okud|
// window> only makes the 480-dish one ten times, =book only the products
// books (for a profiler).

#include "core/catalogue.h"
#include "core/options.h"
#include "platform/programfolder.h"
#include "platform/settings.h"
#include "platform/workbook/templates.h"
#include "reports/referenceprint.h"
#include "requirement/frmhpos.h"
#include "requirement/requirementprint.h"
#include "requirement/requirementwindow.h"
#include "requirement/workingcopy.h"
#include "storeroom.h"
#include "support/scriptedprompts.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <vector>

namespace {

using kitchen::median;

constexpr int kSmall = 30;
constexpr int kLarge = 480;
constexpr int kMenuProducts = 40;

int runs()
{
    return qEnvironmentVariableIsSet("BENCH_RUNS") ? std::max(1, qEnvironmentVariableIntValue("BENCH_RUNS")) : 3;
}

bool detail()
{
    return qEnvironmentVariableIsSet("BENCH_DETAIL");
}

// The dishes draw on the first 40 products, eight different ones a dish.
void menuRecipes(dao::Database &db)
{
    db.execute("DELETE FROM recipes");
    for (int c = 1; c <= kitchen::kCards; ++c)
        for (int i = 0; i < 8; ++i)
            db.execute("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isComment, isVariant, isCard) "
                       "VALUES (?, ?, ?, ?, 0, 0, 0)",
                       {c, 1 + (c * 7 + i * 13) % kMenuProducts, 5.0 + (c + i) % 40, 4.0 + (c + i) % 35});
}

// A day menu of `dishes` dishes for the four consumer types: each card once
// a meal, every card in every meal of a large one.
void dayMenu(dao::Database &db, int id, int dishes)
{
    db.execute("INSERT INTO day_menu (id, ddate, status, id_type_menu, nom, filtr, SUM) VALUES (?, ?, 0, 1, ?, 0, 0)",
               {id, kitchen::kFirstDay.toString(Qt::ISODate), QString::number(id)});
    for (int j = 0; j < dishes; ++j) {
        const int card = 1 + (j * 17) % kitchen::kCards;
        const int meal = dishes <= kitchen::kCards ? 1 + j % 4 : 1 + (j / kitchen::kCards) % 4;
        db.execute("INSERT INTO day_menu_point (id_card_recipe, id_day_menu, id_eating) VALUES (?, ?, ?)",
                   {card, id, meal});
        const qlonglong point = db.lastInsertId();
        for (int t = 1; t <= kitchen::kTypes; ++t)
            db.execute("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity) VALUES (?, ?, ?)",
                       {point, t, 20 + 5 * t});
    }
}

struct Saved {
    int dayMenuId = 0;
    int requirementId = 0;
};

Saved calculateAndSave(dao::Database &db, int dayMenuId)
{
    const core::ProgramOptions options = kitchen::options();
    const auto copy = requirement::calculateWorkingRequirement(db, dayMenuId, options);
    requirement::SaveRequest save;
    save.dayMenuId = dayMenuId;
    save.workId = copy.workId;
    const int saved = requirement::saveWorkingRequirement(db, save, options);
    requirement::deleteWorkingRequirement(db, copy.workId);
    if (saved <= 0)
        qFatal("the menu-requirement was not saved");
    return {dayMenuId, saved};
}

double printOnce(dao::Database &db, requirement::PrintForm form, const Saved &s)
{
    const core::ProgramOptions options = kitchen::options();
    const auto copy = requirement::loadWorkingRequirement(db, s.dayMenuId, s.requirementId);
    requirement::PrintJob job;
    job.dayMenuId = s.dayMenuId;
    job.workId = copy.workId;
    job.requirementId = s.requirementId;
    job.quiet = true;
    QElapsedTimer timer;
    timer.start();
    const wb::SaveResult r = requirement::printRequirement(db, form, job, options, [](const QString &) { return true; });
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!r.saved)
        qFatal("the print was not saved: %s", qPrintable(r.error));
    QFile::remove(r.path);
    requirement::deleteWorkingRequirement(db, copy.workId);
    return ms;
}

double openWindowOnce(dao::Database &db, const Saved &s)
{
    const auto copy = requirement::loadWorkingRequirement(db, s.dayMenuId, s.requirementId);
    QElapsedTimer timer;
    timer.start();
    auto *w = new requirement::frmHPos(db, {s.dayMenuId, copy.workId, s.requirementId, false});
    w->resize(1280, 800);
    w->show();
    QApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    w->controller().setClosingWithoutQuestions(true);
    w->close();
    QApplication::processEvents();
    requirement::deleteWorkingRequirement(db, copy.workId);
    return ms;
}

// A products book of `count` products in 20 groups, each with 5 of 10
// vitamin contents, in a database of its own in `folder`.
dao::Database &productsBook(const QString &folder, int count)
{
    QDir().mkpath(folder);
    dao::Database &db = kitchen::openKitchen(folder);
    dao::Transaction t(db);
    db.execute("DELETE FROM product_group");
    db.execute("DELETE FROM vitamin");
    db.execute("INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)");
    for (int g = 1; g <= 20; ++g)
        db.execute("INSERT INTO product_group (id, pname) VALUES (?, ?)", {g, QStringLiteral("Группа %1").arg(g)});
    for (int v = 1; v <= 10; ++v)
        db.execute("INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (?, ?, ?, -1)",
                   {v, QStringLiteral("Витамин %1").arg(v), QStringLiteral("V%1").arg(v)});
    for (int p = 1; p <= count; ++p) {
        db.execute("INSERT INTO products (id, pname, id_ed_izmer, id_product_group, schif, protein, fat, carbohyd, "
                   "calories, time_storage, time_period, rule_okr, procNe, plpris) "
                   "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, 5, 2, 3, ?, ?)",
                   {p, QStringLiteral("Продукт номер %1").arg((p * 7919) % 100003), 1 + p % 20, QString::number(1000 + p),
                    (p % 97) / 10.0, (p % 53) / 10.0, (p % 71) / 10.0, (p % 500) + 0.5, (p % 20) / 4.0,
                    10 + (p % 300) / 3.0});
        for (int v = 0; v < 5; ++v)
            db.execute("INSERT INTO vitamin_quantity (id_product, id_vitamin, quantity) VALUES (?, ?, ?)",
                       {p, 1 + (p + v) % 10, (p % 13) / 10.0 + v});
    }
    t.commit();
    return db;
}

double printProductsBook(PromptScript &prompts, dao::Database &db, const QString &folder)
{
    reports::ListPrintSource source;
    source.kind = core::kind::Products;
    reports::PrintEnvironment env;
    env.programFolder = folder;
    env.opener = [](const QString &) { return true; };
    prompts->expect(prompts::Answer::Yes);  // every group
    QElapsedTimer timer;
    timer.start();
    const reports::PrintOutcome out = reports::printReferenceBook(source, db, env);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!out.saved.saved)
        qFatal("the products book was not saved: %s %s", qPrintable(out.saved.error), qPrintable(prompts->texts().join(" / ")));
    QFile::remove(out.saved.path);
    return ms;
}

template <typename F>
double medianOf(F run)
{
    run();  // warm up
    std::vector<double> times;
    for (int i = 0; i < runs(); ++i)
        times.push_back(run());
    return median(times);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PromptScript prompts;
    const kitchen::BenchFolder dir;
    wb::writeMissingTemplates(programfolder::subfolder(QStringLiteral("Шаблоны")));
    QDir().mkpath(programfolder::subfolder(QStringLiteral("Документы")));
    dao::Database &db = kitchen::openKitchen(dir.path());
    {
        dao::Transaction t(db);
        kitchen::referenceBooks(db);
        menuRecipes(db);
        kitchen::deliveries(db, kitchen::kFirstDay.addDays(-20), kitchen::kFirstDay);
        dayMenu(db, 1, kSmall);
        dayMenu(db, 2, kLarge);
        t.commit();
    }
    const Saved small = calculateAndSave(db, 1);
    const Saved large = calculateAndSave(db, 2);
    if (detail())
        for (const Saved &s : {small, large})
            std::fprintf(stderr, "  day menu %d: %lld lines, %lld products\n", s.dayMenuId,
                         db.scalar("SELECT count(*) FROM MENUTR_POINT WHERE IDM = ?", {s.requirementId}).toLongLong(),
                         db.scalar("SELECT count(DISTINCT id_product) FROM MENUTR_POINT WHERE IDM = ?", {s.requirementId})
                             .toLongLong());

    struct Form {
        requirement::PrintForm form;
        const char *name;
    };
    const Form forms[] = {{requirement::PrintForm::Standard, "standard"},
                          {requirement::PrintForm::Form299, "299"},
                          {requirement::PrintForm::Okud0504202, "okud"}};
    reports::registerReports();  // the products book's templates
    auto booksOf = [&] {
        std::vector<double> books;
        for (int count : {300, 1200, 4800}) {
            const QString folder = dir.filePath(QStringLiteral("book%1").arg(count));
            dao::Database &book = productsBook(folder, count);
            programfolder::setPath(folder);
            wb::writeMissingTemplates(programfolder::subfolder(QStringLiteral("Шаблоны")));
            QDir().mkpath(programfolder::subfolder(QStringLiteral("Документы")));
            books.push_back(medianOf([&] { return printProductsBook(prompts, book, folder); }));
            if (detail())
                std::fprintf(stderr, "  products book of %d products: %.1f ms\n", count, books.back());
        }
        return books;
    };
    if (qEnvironmentVariableIsSet("BENCH_PROFILE")) {
        const QByteArray which = qgetenv("BENCH_PROFILE");
        if (which == "book") {
            booksOf();
            return 0;
        }
        for (int i = 0; i < 10; ++i) {
            if (which == "window")
                openWindowOnce(db, large);
            for (const Form &f : forms)
                if (which == f.name)
                    printOnce(db, f.form, large);
        }
        return 0;
    }
    double worst = 0;
    std::vector<std::pair<const char *, double>> lines;
    for (const Form &f : forms) {
        const double one = medianOf([&] { return printOnce(db, f.form, small); });
        const double many = medianOf([&] { return printOnce(db, f.form, large); });
        const double ratio = many / (16 * one);
        if (detail())
            std::fprintf(stderr, "  %s: %d dishes %.1f ms, %d dishes %.1f ms\n", f.name, kSmall, one, kLarge, many);
        lines.emplace_back(f.name, ratio);
        worst = std::max(worst, ratio);
    }
    std::printf("requirement_prints ratio %.2f\n", worst);
    for (const auto &[name, ratio] : lines)
        std::printf("requirement_print_%s ratio %.2f\n", name, ratio);
    std::fflush(stdout);

    const double one = medianOf([&] { return openWindowOnce(db, small); });
    const double many = medianOf([&] { return openWindowOnce(db, large); });
    if (detail())
        std::fprintf(stderr, "  window: %d dishes %.1f ms, %d dishes %.1f ms\n", kSmall, one, kLarge, many);
    std::printf("requirement_window_480 ratio %.2f\n", many / (16 * one));
    std::fflush(stdout);

    const std::vector<double> books = booksOf();
    std::printf("products_book ratio %.2f\n", books[2] / (4 * books[1]));
    core::resetState();
    return 0;
}

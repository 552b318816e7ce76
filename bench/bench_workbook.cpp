// Writing a large printed table through the workbook model against writing
// the same cells directly with libxlsxwriter, in one run, twice: with
// numbers whose printed text is exact (quarters) and with numbers such as
// 0.56 that the writer prints with binary noise (hundredths, as quantities
// and prices are), which the model's file must hold without it.
// Prints "workbook_write ratio <model time / direct time>" and
// "workbook_write_noisy ratio <...>".

#include "platform/workbook/workbook.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 5000;
constexpr int kColumns = 30;

bool noisyNumbers = false;

double cellNumber(int row, int column)
{
    if (noisyNumbers)
        return (row % 1000) * 0.01 + column;
    return row * 0.25 + column;
}

QString rowText(int row)
{
    return QStringLiteral("Продукт номер %1").arg(row);
}

bool mergedRow(int row)
{
    return row % 10 == 0;
}

qint64 writeThroughModel(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    wb::Workbook book = wb::Workbook::blank();
    wb::Sheet &s = book.activeSheet();
    for (int r = 1; r <= kRows; ++r) {
        s.setText(r, 1, rowText(r));
        for (int c = 2; c <= kColumns; ++c)
            s.setNumber(r, c, cellNumber(r, c));
    }
    for (int r = 10; r <= kRows; r += 10)
        s.merge(wb::Range(r, 1, r, 3));
    wb::DrawExcelBorders(s, wb::Range(1, 1, kRows, kColumns), false);
    for (int c = 2; c <= kColumns; ++c)
        s.setFormulaLocal(kRows + 1, c, QStringLiteral("=СУММ(R1C%1:R%2C%1)").arg(c).arg(kRows));
    QString error;
    if (!book.save(path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
    }
    return timer.nsecsElapsed();
}

qint64 writeDirectly(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *ws = workbook_add_worksheet(book, "Лист1");
    // the frame: one format per place in the table (top, middle, bottom x left, middle, right)
    lxw_format *frame[3][3];
    for (int rp = 0; rp < 3; ++rp)
        for (int cp = 0; cp < 3; ++cp) {
            lxw_format *f = workbook_add_format(book);
            format_set_top(f, rp == 0 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN);
            format_set_bottom(f, rp == 2 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN);
            format_set_left(f, cp == 0 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN);
            format_set_right(f, cp == 2 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN);
            frame[rp][cp] = f;
        }
    std::vector<double> sums(kColumns + 1, 0.0);
    for (int r = 10; r <= kRows; r += 10)
        worksheet_merge_range(ws, lxw_row_t(r - 1), 0, lxw_row_t(r - 1), 2, "", nullptr);
    for (int r = 1; r <= kRows; ++r) {
        const int rp = r == 1 ? 0 : (r == kRows ? 2 : 1);
        const QByteArray text = rowText(r).toUtf8();
        worksheet_write_string(ws, lxw_row_t(r - 1), 0, text.constData(), frame[rp][0]);
        for (int c = 2; c <= kColumns; ++c) {
            const int cp = c == kColumns ? 2 : 1;
            if (mergedRow(r) && c <= 3) {
                worksheet_write_blank(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), frame[rp][cp]);
                continue;
            }
            const double v = cellNumber(r, c);
            sums[size_t(c)] += v;
            worksheet_write_number(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), v, frame[rp][cp]);
        }
    }
    for (int c = 2; c <= kColumns; ++c) {
        char formula[64];
        lxw_rowcol_to_range_abs(formula + 5, 0, lxw_col_t(c - 1), kRows - 1, lxw_col_t(c - 1));
        std::memcpy(formula, "=SUM(", 5);
        std::strcat(formula, ")");
        worksheet_write_formula_num(ws, kRows, lxw_col_t(c - 1), formula, nullptr, sums[size_t(c)]);
    }
    if (workbook_close(book) != LXW_NO_ERROR) {
        std::fprintf(stderr, "direct write failed\n");
        std::exit(1);
    }
    return timer.nsecsElapsed();
}

void measure(const char *name, const QString &modelPath, const QString &directPath)
{
    // warm up both paths once, then take the best of several alternating runs
    writeThroughModel(modelPath);
    writeDirectly(directPath);
    qint64 model = std::numeric_limits<qint64>::max();
    qint64 direct = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 5; ++i) {
        model = std::min(model, writeThroughModel(modelPath));
        direct = std::min(direct, writeDirectly(directPath));
    }
    std::printf("%s model %.1f ms, direct %.1f ms\n", name, model / 1e6, direct / 1e6);
    std::printf("%s ratio %.3f\n", name, double(model) / double(direct));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString modelPath = dir.filePath(QStringLiteral("model.xlsx"));
    const QString directPath = dir.filePath(QStringLiteral("direct.xlsx"));
    measure("workbook_write", modelPath, directPath);
    noisyNumbers = true;
    measure("workbook_write_noisy", modelPath, directPath);
    return 0;
}

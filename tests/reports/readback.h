/*
 * Starts Python as a child process, lets it dump the workbook as JSON on standard output, and
 * turns that JSON into one ReadSheet per worksheet. A caller goes through readOrFail or readBack;
 * the latter first looks for an interpreter that can import openpyxl, then runs the embedded
 * script on the path. The resulting sheets are plain values keyed by cell name, so the lookups
 * need neither the process nor the file any more.
 */
#pragma once
// Reads a saved workbook back with an independent reader (openpyxl): the
// sheet names, every filled cell (dates as dd.mm.yyyy) and the merged ranges.

#include "platform/workbook/printframe.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <optional>

namespace reportstest {

struct ReadSheet {
    QString name;
    QJsonObject cells;   // "B3" -> value
    QStringList merges;  // "A6:A7"

    // An absent cell gives an invalid variant, "" or 0, and number() also gives 0 for a cell
    // holding text; has() tells an absent cell from a real zero.
    QVariant at(const QString &cell) const { return cells.value(cell).toVariant(); }
    QString text(const QString &cell) const { return cells.value(cell).toVariant().toString(); }
    double number(const QString &cell) const { return cells.value(cell).toDouble(); }
    bool has(const QString &cell) const { return cells.contains(cell); }
    // The first cell of a row (or of a column, "A") holding exactly this text; "" when none.
    QString findInRow(int row, const QString &text) const
    {
        // QJsonValue::toString() does not convert numbers, so a cell holding the number 150 is not
        // found by "150", although text() returns "150" for it.
        for (auto it = cells.begin(); it != cells.end(); ++it)
            if (it.value().toString() == text && rowOf(it.key()) == row)
                return it.key();
        return {};
    }
    int findRowInColumn(const QString &column, const QString &text) const
    {
        // Keys come in string order, "A10" before "A9", so the smallest row is kept instead of the
        // first match. Rows count from 1, which leaves 0 to mean not found.
        int best = 0;
        for (auto it = cells.begin(); it != cells.end(); ++it)
            if (it.value().toString() == text && columnOf(it.key()) == column && (best == 0 || rowOf(it.key()) < best))
                best = rowOf(it.key());
        return best;
    }
    // Skips the leading letters: for "AB12" the loop stops at 2 and the rest, "12", gives 12.
    static int rowOf(const QString &cell)
    {
        int i = 0;
        while (i < cell.size() && cell[i].isLetter())
            ++i;
        return cell.mid(i).toInt();
    }
    static QString columnOf(const QString &cell)
    {
        int i = 0;
        while (i < cell.size() && cell[i].isLetter())
            ++i;
        return cell.left(i);
    }
};

// Each candidate must prove itself by importing openpyxl, since a python3 on the PATH may lack the
// module that the system one has. Empty when neither qualifies.
inline QString pythonWithOpenpyxl()
{
    for (const QString &python : {QStandardPaths::findExecutable(QStringLiteral("python3")),
                                  QStringLiteral("/usr/bin/python3")}) {
        if (python.isEmpty() || !QFileInfo::exists(python))
            continue;
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return python;
    }
    return {};
}

// Nothing when the reader is missing or cannot read the file (*why says which).
inline std::optional<QList<ReadSheet>> readBack(const QString &path, QString *why)
{
    const QString python = pythonWithOpenpyxl();
    if (python.isEmpty()) {
        *why = QStringLiteral("python3 with openpyxl is not installed");
        return std::nullopt;
    }
    // With -c, sys.argv[1] is the first argument after the script, here the path. Blank cells are
    // skipped, so in a merged range only the top left cell can appear. Formulas arrive as their
    // text, not as results.
    static const QString script = QStringLiteral(R"PY(
import sys, json, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            v = c.value
            if v is None:
                continue
            if isinstance(v, (datetime.datetime, datetime.date)):
                v = v.strftime('%d.%m.%Y')
            cells[c.coordinate] = v
    out.append({"name": ws.title, "cells": cells, "merges": sorted(str(m) for m in ws.merged_cells.ranges)})
sys.stdout.write(json.dumps(out, ensure_ascii=False))
)PY");
    QProcess p;
    p.start(python, {QStringLiteral("-c"), script, path});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = QString::fromUtf8(p.readAllStandardError());
        return std::nullopt;
    }
    QList<ReadSheet> sheets;
    // Sheets keep the workbook's order, so tests can compare names by position.
    for (const QJsonValue &v : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        const QJsonObject o = v.toObject();
        ReadSheet s;
        s.name = o.value(QStringLiteral("name")).toString();
        s.cells = o.value(QStringLiteral("cells")).toObject();
        for (const QJsonValue &m : o.value(QStringLiteral("merges")).toArray())
            s.merges << m.toString();
        sheets << s;
    }
    return sheets;
}

// A saved print read back; no sheets (after a warning) when it cannot be.
inline QList<ReadSheet> readOrFail(const wb::SaveResult &r)
{
    QString why;
    std::optional<QList<ReadSheet>> sheets = readBack(r.path, &why);
    if (!sheets)
        qWarning("read back failed: %s", qPrintable(why));
    // A failed read only warns here; the caller's own checks on the empty list must fail the test.
    return sheets.value_or(QList<ReadSheet>());
}

}  // namespace reportstest

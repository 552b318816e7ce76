// Where the row editor puts its fields: rows, the wrap into a second column,
// the frame and form sizes, labels and the tab order.

#include "core/catalogue.h"
#include "editor/editorlayout.h"

#include <QtTest/QTest>

using editor::EditorLayout;
using editor::FieldDescriptor;
using editor::FieldDescriptors;
namespace control = editor::control;
namespace kind = core::kind;

namespace {

FieldDescriptors textFields(int n)
{
    FieldDescriptors f;
    for (int i = 0; i < n; ++i)
        f.append({QStringLiteral("Поле %1").arg(i), 2, control::Text, QStringLiteral("c%1").arg(i), 0, 0, 0, 0});
    return f;
}

int narrow(const QString &) { return 100; }

}  // namespace

class TestEditorLayout : public QObject {
    Q_OBJECT

private slots:
    void columns_data()
    {
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("frameWidth");
        QTest::addColumn<int>("frameHeight");
        // Five rows: 2 × 2200 + 2500 + 240 wide, 5 × 360 + 340 high.
        QTest::newRow("5") << 5 << 1 << 7140 << 2140;
        QTest::newRow("19 keep one column") << 19 << 1 << 7140 << 19 * 360 + 340;
        QTest::newRow("20 wrap") << 20 << 2 << 13640 << 19 * 360 + 340;
        // A second column longer than the first makes the frame taller.
        QTest::newRow("45 grow") << 45 << 2 << 13640 << 26 * 360 + 340;
    }

    void columns()
    {
        QFETCH(int, fields);
        QFETCH(int, columns);
        QFETCH(int, frameWidth);
        QFETCH(int, frameHeight);
        const EditorLayout l = editor::layoutFields(kind::ConsumerTypes, textFields(fields), narrow);
        QCOMPARE(l.columns, columns);
        QCOMPARE(l.frame, QRect(0, 0, frameWidth, frameHeight));
        QCOMPARE(l.formWidth, frameWidth + 90);
        QCOMPARE(l.formHeight, frameHeight + 910);
        QCOMPARE(l.buttonsTop, frameHeight + 100);
        if (fields > 19) {
            QCOMPARE(l.fields.at(19).column, 1);
            QCOMPARE(l.fields.at(19).row, 0);
            QCOMPARE(l.fields.at(19).control.topLeft(), QPoint(6500 + 2500, 240));
        }
    }

    // A heading whose fields would run past the first column's last row
    // starts the second column with them ("Бухгалтер:" over its "Фамилия",
    // "Имя" and "Отчество" in "Организация"); one that fits stays.
    void headingKeepsItsFields_data()
    {
        QTest::addColumn<int>("before");  // text fields before the heading
        QTest::addColumn<int>("column");  // the heading's column
        QTest::addColumn<int>("row");
        QTest::newRow("group past the last row") << 16 << 1 << 0;
        QTest::newRow("group ends on the last row") << 15 << 0 << 15;
    }

    void headingKeepsItsFields()
    {
        QFETCH(int, before);
        QFETCH(int, column);
        QFETCH(int, row);
        FieldDescriptors f = textFields(before);
        f.append({QStringLiteral("Бухгалтер:"), 0, control::Header, QString(), 0, 0, 0, 0});
        for (const char *name : {"Фамилия", "Имя", "Отчество"})
            f.append({QString::fromUtf8(name), 2, control::Text, QString::fromUtf8(name), 100, 0, 0, 0});
        f.append({QStringLiteral("Кладовщик:"), 0, control::Header, QString(), 0, 0, 0, 0});
        f.append({QStringLiteral("Фамилия"), 2, control::Text, QStringLiteral("FamK"), 100, 0, 0, 0});
        const EditorLayout l = editor::layoutFields(kind::Organisation, f, narrow);
        QCOMPARE(l.fields.at(before).column, column);
        QCOMPARE(l.fields.at(before).row, row);
        for (int i = before + 1; i <= before + 3; ++i) {
            QCOMPARE(l.fields.at(i).column, column);
            QCOMPARE(l.fields.at(i).row, row + i - before);
        }
    }

    // Label and control edges; a memo takes two rows and carries its label on
    // the second; a long caption is raised onto two lines; headings span the
    // label column and two width units.
    void placement()
    {
        FieldDescriptors f = textFields(4);
        f[1].controlKind = control::Memo;
        f[2].controlKind = control::Header;
        f[3].controlKind = control::Check;
        const EditorLayout l = editor::layoutFields(kind::ConsumerTypes, f, [](const QString &c) { return c == QStringLiteral("Поле 0") ? 5000 : 100; });
        QCOMPARE(l.fields.at(0).control, QRect(2500, 240, 4400, 315));
        QCOMPARE(l.fields.at(0).label, QRect(120, 340 - 120, 2275, 435));
        QCOMPARE(l.fields.at(1).control, QRect(2500, 600, 4400, 675));
        QCOMPARE(l.fields.at(1).label, QRect(120, 2 * 360 + 340, 2275, 255));
        QVERIFY(!l.fields.at(2).hasControl);
        QVERIFY(l.fields.at(2).heading);
        QCOMPARE(l.fields.at(2).label, QRect(120, 3 * 360 + 340, 2 * 2200 + 2500, 255));
        QCOMPARE(l.fields.at(3).control, QRect(2500, 4 * 360 + 320, 495, 255));
    }

    // Print options: check boxes 5800 wide carry their captions; only the
    // headings have labels.
    void printOptions()
    {
        FieldDescriptors f{{QStringLiteral("Печатать:"), 1, control::Header, {}, 0, 0, 0, 0},
                           {QStringLiteral("все технологические карты"), 1, control::Check, {}, 0, 0, 0, 0}};
        const EditorLayout l = editor::layoutFields(kind::PrintOptions, f, narrow);
        QVERIFY(l.fields.at(0).hasLabel);
        QVERIFY(!l.fields.at(1).hasLabel);
        QCOMPARE(l.fields.at(1).control, QRect(150, 360 + 320, 5800, 255));
    }

    // The search dialog: its search box from 700, 6300 wide; its caption
    // (a label from -1650 as wide as the others, shown inside the frame)
    // ends just left of the box; the other fields keep their places.
    void searchDialog()
    {
        FieldDescriptors f{{QStringLiteral("Найти:"), 2, control::Lookup, {}, -1, 0, 0, 0, QStringLiteral("text")},
                           {QStringLiteral("Параметры:"), 1, control::Header, {}, 0, 0, 0, 0},
                           {QStringLiteral("Поле"), 1, control::Lookup, {}, 30, 1, 0, 0}};
        const EditorLayout l = editor::layoutFields(kind::Search, f, narrow);
        QCOMPARE(l.fields.at(0).control, QRect(700, 250, 6300, 315));
        QCOMPARE(l.fields.at(0).label, QRect(0, 340, 625, 255));
        QCOMPARE(l.fields.at(2).control, QRect(2500, 2 * 360 + 240, 2200, 315));
    }

    // Tab order: controls in field order, option buttons at their field index,
    // then OK, Cancel and Help; fields without a control are left out.
    void tabOrder_data()
    {
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QList<int>>("order");
        const int ok = editor::OkButton, cancel = editor::CancelButton, help = editor::HelpButton;
        QTest::newRow("plain") << QList<int>{control::Text, control::Lookup, control::Check}
                               << QList<int>{0, 1, 2, ok, cancel, help};
        QTest::newRow("heading and label only")
            << QList<int>{control::Header, control::Text, control::LabelOnly, control::Memo}
            << QList<int>{1, 3, ok, cancel, help};
        // The set of the dish volumes: options at 2 and 4.
        QTest::newRow("options") << QList<int>{control::Lookup, control::Lookup, control::Option, control::Text,
                                               control::Option, control::Text, control::Text}
                                 << QList<int>{0, 1, 3, 5, 6, 2, 4, ok, cancel, help};
    }

    void tabOrder()
    {
        QFETCH(QList<int>, kinds);
        QFETCH(QList<int>, order);
        FieldDescriptors f = textFields(int(kinds.size()));
        for (int i = 0; i < kinds.size(); ++i)
            f[i].controlKind = kinds.at(i);
        QCOMPARE(editor::layoutFields(kind::DishVolume, f, narrow).tabOrder, order);
    }
};

QTEST_MAIN(TestEditorLayout)
#include "tst_editor_layout.moc"

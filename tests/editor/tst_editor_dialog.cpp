// The row editor's window over a fixture row: the controls show the loaded
// values, typing marks the caption, Esc asks before leaving a changed row.

#include "core/appstate.h"
#include "core/commands.h"
#include "editor/frmsd1.h"
#include "editorfixture.h"
#include "support/focuskeys.h"
#include "support/wholetexts.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include "core/catalogue.h"

namespace kind = core::kind;


class TestEditorDialog : public QObject {
    Q_OBJECT

private slots:
    void stockLot()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        fx.exec(QStringLiteral("update storage set date_realization = '2024-05-31', izg = 'Агрофирма' where id = ?"),
                {fx.ids.lot});
        editor::EditorContext c;
        c.kind = kind::StockLots;
        c.currentRowId = fx.ids.lot;
        c.editorFromDocument = true;
        auto model = std::make_unique<editor::RowEditorModel>(*fx.db, c);
        QVERIFY(model->load());
        editor::FrmSD1 dialog(std::move(model));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QCOMPARE(dialog.windowTitle(), QStringLiteral("Остатки на складе: Картофель"));
        auto *product = qobject_cast<QComboBox *>(dialog.fieldWidget(u"id_product"));
        QVERIFY(product);
        QCOMPARE(product->currentText(), QStringLiteral("Картофель"));
        QCOMPARE(product->currentData().toInt(), fx.ids.product);
        QCOMPARE(qobject_cast<QLineEdit *>(dialog.fieldWidget(u"quantity"))->text(), QStringLiteral("10"));
        QCOMPARE(qobject_cast<QLineEdit *>(dialog.fieldWidget(u"cost"))->text(), QStringLiteral("25,5"));
        QCOMPARE(qobject_cast<QLineEdit *>(dialog.fieldWidget(u"sum"))->text(), QStringLiteral("255"));
        QVERIFY(!dialog.fieldWidget(u"sum_NDS")->isEnabled());
        QCOMPARE(qobject_cast<QDateEdit *>(dialog.fieldWidget(u"date_realization"))->date(), QDate(2024, 5, 31));
        QCOMPARE(qobject_cast<QLineEdit *>(dialog.fieldWidget(u"izg"))->text(), QStringLiteral("Агрофирма"));
        QCOMPARE(qobject_cast<QComboBox *>(dialog.fieldWidget(u"IDSS"))->currentText(), QStringLiteral("Склад №1"));
        QCOMPARE(dialog.fieldLabel(u"cost")->text(), QStringLiteral("Цена, руб."));
        // The opening lot shows its delivery date and time.
        QVERIFY(dialog.fieldWidget(u"rdtime"));

        // Typing marks the row; Esc asks, and Cancel keeps the editor open.
        auto *maker = qobject_cast<QLineEdit *>(dialog.fieldWidget(u"izg"));
        maker->setFocus();
        QTest::keyClicks(maker, QStringLiteral(" Ltd"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Остатки на складе: Картофель *"));
        QCOMPARE(dialog.model().field(u"izg").text, QStringLiteral("Агрофирма Ltd"));
        prompts->expect(prompts::Answer::Cancel);
        QTest::keyClick(maker, Qt::Key_Escape);
        QCOMPARE(prompts->lastText(), QStringLiteral("Сохранить изменения?"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(maker->text(), QStringLiteral("Агрофирма Ltd"));

        // Enter moves to the next field.
        QTest::keyClick(maker, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog.fieldWidget(u"nom_sert"));

        prompts->expect(prompts::Answer::No);
        dialog.cancelButton()->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(fx.db->scalar(QStringLiteral("select izg from storage where id = ?"), {fx.ids.lot}).toString(),
                 QStringLiteral("Агрофирма"));
    }

    // A refused save keeps the editor open with what was typed and puts the
    // focus on the field to correct; the close box's "Да" does the same.
    void refusedSave()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        editor::registerRowEditor();
        editor::EditorContext c;
        c.kind = kind::Units;
        auto model = std::make_unique<editor::RowEditorModel>(*fx.db, c);
        QVERIFY(model->load());
        editor::FrmSD1 dialog(std::move(model));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *name = qobject_cast<QLineEdit *>(dialog.fieldWidget(u"ename"));
        auto *factor = qobject_cast<QLineEdit *>(dialog.fieldWidget(u"koef"));
        QTest::keyClicks(name, QStringLiteral("gr"));
        factor->selectAll();
        QTest::keyClicks(factor, QStringLiteral("0"));
        name->setFocus();
        dialog.okButton()->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(prompts->lastText().startsWith(QStringLiteral("Значение \"0\" поля \"Коэффициент пересчета в граммы\"")));
        QCOMPARE(QApplication::focusWidget(), factor);

        prompts->expect(prompts::Answer::Yes);
        dialog.close();
        QVERIFY(dialog.isVisible());
        QCOMPARE(factor->text(), QStringLiteral("0"));
        QVERIFY(!dialog.model().result().saved);
        QCOMPARE(fx.db->scalar(QStringLiteral("select count(*) from ed_izmer where ename = 'gr'")).toInt(), 0);

        factor->selectAll();
        QTest::keyClicks(factor, QStringLiteral("1"));
        dialog.okButton()->click();
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.model().result().saved);
        QCOMPARE(fx.db->scalar(QStringLiteral("select koef from ed_izmer where ename = 'gr'")).toInt(), 1);
        core::resetState();
    }

    // Typing into a list box completes to the first entry that begins with the
    // typed text and keeps the completed tail selected, so the next letter
    // replaces it rather than landing after it; Backspace takes off the last
    // typed letter; leaving with a text that is no entry erases it. The keys
    // go to the box that has the focus.
    void typingCompletes()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        editor::EditorContext c;
        c.kind = kind::Recipes;
        c.editorCardId = fx.ids.card2;
        auto model = std::make_unique<editor::RowEditorModel>(*fx.db, c);
        QVERIFY(model->load());
        editor::FrmSD1 dialog(std::move(model));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *product = qobject_cast<QComboBox *>(dialog.fieldWidget(u"item"));
        QVERIFY(product && product->lineEdit());
        product->setFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(product));
        typeIntoFocus(QStringLiteral("М"));
        QCOMPARE(product->currentText(), QStringLiteral("Морковь"));
        QCOMPARE(product->lineEdit()->selectedText(), QStringLiteral("орковь"));
        typeIntoFocus(QStringLiteral("о"));
        QCOMPARE(product->currentText(), QStringLiteral("Морковь"));
        QCOMPARE(product->lineEdit()->selectedText(), QStringLiteral("рковь"));
        QCOMPARE(dialog.model().field(u"item").text, QStringLiteral("Морковь"));
        keyIntoFocus(Qt::Key_Backspace);
        QCOMPARE(product->currentText(), QStringLiteral("Морковь"));  // "М" completed again
        QCOMPARE(product->lineEdit()->selectedText(), QStringLiteral("орковь"));
        typeIntoFocus(QStringLiteral("щ"));
        QCOMPARE(product->currentText(), QStringLiteral("Мщ"));
        keyIntoFocus(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != product);
        QCOMPARE(product->currentText(), QString());
        QCOMPARE(dialog.model().field(u"item").currentIndex, -1);
        prompts->expect(prompts::Answer::No);
        dialog.cancelButton()->click();
    }

    // Where the kind names no field to start in, the editor opens with the
    // first field in tab order focused: a typed letter lands there at once
    // (the frame around the fields once took the focus, and a key went
    // nowhere until Tab).
    void firstFieldHasTheFocus_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("first");
        QTest::newRow("consumer types") << int(kind::ConsumerTypes) << "Z" << "ename";
        QTest::newRow("physiological norms") << int(kind::PhysiologicalNorms) << "Д" << "id_type_eating";
    }

    void firstFieldHasTheFocus()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, first);
        editortest::Fixture fx;
        PromptScript prompts;
        editor::EditorContext c;
        c.kind = kind;
        auto model = std::make_unique<editor::RowEditorModel>(*fx.db, c);
        QVERIFY(model->load());
        editor::FrmSD1 dialog(std::move(model));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(dialog.fieldWidget(first));
        QCOMPARE(QApplication::focusWidget(), dialog.fieldWidget(first));
        typeIntoFocus(typed);
        QVERIFY2(dialog.model().field(first).text.startsWith(typed), qPrintable(dialog.model().field(first).text));
        prompts->expect(prompts::Answer::No);
        dialog.reject();
    }

    // The search dialog: the search box from 700 twips to 7000, and its
    // caption whole just left of it (the box starts later where the font
    // needs it, its right edge staying).
    void searchBoxAcrossTheDialog()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        editor::EditorContext c;
        c.kind = kind::Search;
        auto model = std::make_unique<editor::RowEditorModel>(*fx.db, c);
        QVERIFY(model->load());
        editor::FrmSD1 dialog(std::move(model));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QWidget *box = dialog.fieldWidget(u"text");
        QVERIFY2(box->geometry().left() >= 700 / 15, qPrintable(QString::number(box->geometry().left())));
        QCOMPARE(box->geometry().right() + 1, 7000 / 15);
        QCOMPARE(box->geometry().top(), 250 / 15);
        QLabel *caption = dialog.fieldLabel(u"text");
        QCOMPARE(caption->text(), QStringLiteral("Найти:"));
        QVERIFY(caption->geometry().right() < box->geometry().left());
        QVERIFY2(caption->width() >= caption->sizeHint().width(), qPrintable(QString::number(caption->width())));
        dialog.reject();
    }

    // Every label and check box caption reads whole at the editor's size,
    // no label over another: the label column widens to hold each caption on
    // one line (a dish output's "Типы довольствующихся" and "Выход основного
    // блюда, г"), and a caption too long for two lines of it widens it
    // further; a print option's check box is as wide as its caption.
    void captionsReadWhole_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("row");
        QTest::newRow("ingredient line") << int(kind::Recipes) << 0;
        QTest::newRow("print options") << int(kind::PrintOptions) << 1;
        QTest::newRow("dish outputs") << int(kind::Outputs) << 0;
        QTest::newRow("outputs by dish category") << int(kind::OutputsByCategory) << 0;
    }

    void captionsReadWhole()
    {
        QFETCH(int, kind);
        QFETCH(int, row);
        editortest::Fixture fx;
        PromptScript prompts;
        editor::EditorContext c;
        c.kind = kind;
        c.currentRowId = row;
        c.editorCardId = fx.ids.card2;
        auto model = std::make_unique<editor::RowEditorModel>(*fx.db, c);
        QVERIFY(model->load());
        editor::FrmSD1 dialog(std::move(model));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList cut = cutTexts(&dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        // No caption crowds another: the labels lie apart.
        QList<const QLabel *> labels;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty())
                labels << label;
        for (const QLabel *a : labels)
            for (const QLabel *b : labels)
                QVERIFY2(a == b || !QRect(a->mapTo(&dialog, QPoint()), a->size())
                                        .intersects(QRect(b->mapTo(&dialog, QPoint()), b->size())),
                         qPrintable(QStringLiteral("\"%1\" crowds \"%2\"").arg(a->text(), b->text())));
        dialog.reject();
    }

    // The list of stock lots of an expense line opens as wide as its longest
    // lot, so the quantity and the price in the middle and at the end of each
    // text read whole.
    void lotListShowsWholeLots()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        editor::EditorContext c;
        c.kind = kind::Expense;
        auto model = std::make_unique<editor::RowEditorModel>(*fx.db, c);
        QVERIFY(model->load());
        const QString lot = QStringLiteral("Какао-порошок 19.12.2026  №1 количество = 0,12 кг по цене 900 руб.");
        model->findState(u"id_storage")->items = {{lot, fx.ids.lot}, {QStringLiteral("Картофель"), fx.ids.lot + 1}};
        editor::FrmSD1 dialog(std::move(model));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *lots = qobject_cast<QComboBox *>(dialog.fieldWidget(u"id_storage"));
        QVERIFY(lots);
        QCOMPARE(lots->itemText(0), lot);
        lots->showPopup();
        QAbstractItemView *view = lots->view();
        QTRY_VERIFY(view->isVisible());
        const QRect shown = view->visualRect(view->model()->index(0, 0));
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        QVERIFY2(std::min(shown.width(), view->viewport()->width()) >= view->fontMetrics().horizontalAdvance(lot) + 2 * margin,
                 qPrintable(QStringLiteral("%1 px for %2").arg(std::min(shown.width(), view->viewport()->width()))
                                .arg(view->fontMetrics().horizontalAdvance(lot))));
        lots->hidePopup();
        dialog.reject();
    }

    // The main window's "frmSD1" command opens the editor on the editing context.
    void command()
    {
        editortest::Fixture fx;
        PromptScript prompts;
        editor::registerRowEditor();
        QVERIFY(core::hasCommand(core::CommandId::RowEditor));
        core::state().setDatabase(std::move(fx.db));
        core::CommandCall call;
        call.kind = 10;
        call.arguments = {9999};  // gone: the editor says so and opens nothing
        bool found = false;
        QCOMPARE(core::runCommand(core::CommandId::RowEditor, call, &found).toBool(), false);
        QVERIFY(found);
        QCOMPARE(prompts->texts().size(), 1);
        QVERIFY(prompts->lastText().startsWith(QStringLiteral("Не найдена редактируемая запись.")));
        core::resetState();
    }

    // Ctrl+Enter saves with the focus on any button; Enter alone on a button
    // neither saves nor closes.
    void ctrlEnterOnAButtonSaves_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("OK") << QStringLiteral("OK");
        QTest::newRow("Отмена") << QStringLiteral("Отмена");
        QTest::newRow("Помощь") << QStringLiteral("Помощь");
    }
    void ctrlEnterOnAButtonSaves()
    {
        QFETCH(QString, button);
        editortest::Fixture fx;
        PromptScript prompts;
        editor::EditorContext c;
        c.kind = kind::Units;
        auto model = std::make_unique<editor::RowEditorModel>(*fx.db, c);
        QVERIFY(model->load());
        editor::FrmSD1 dialog(std::move(model));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClicks(qobject_cast<QLineEdit *>(dialog.fieldWidget(u"ename")), QStringLiteral("gr"));
        auto *factor = qobject_cast<QLineEdit *>(dialog.fieldWidget(u"koef"));
        factor->selectAll();
        QTest::keyClicks(factor, QStringLiteral("1"));
        QPushButton *b = nullptr;
        for (QPushButton *p : dialog.findChildren<QPushButton *>())
            if (p->text() == button)
                b = p;
        QVERIFY(b);
        b->setFocus();
        QCOMPARE(QApplication::focusWidget(), b);
        keyIntoFocus(Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.model().result().saved);
        keyIntoFocus(Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.model().result().saved);
        QCOMPARE(fx.db->scalar(QStringLiteral("select koef from ed_izmer where ename = 'gr'")).toInt(), 1);
        QVERIFY(prompts->texts().isEmpty());
    }
};

QTEST_MAIN(TestEditorDialog)
#include "tst_editor_dialog.moc"

#pragma once
// Whether a shown window's captions read whole at its size: each visible
// label, check box, radio button, push button and group box title is as
// wide (and a wrapped label as tall) as its text needs.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

// The texts cut in `window`, each as "text (shown W×H, needs W×H)"; empty
// when every caption reads whole.
inline QStringList cutTexts(const QWidget *window)
{
    QStringList cut;
    auto report = [&cut](const QString &text, const QSize &shown, const QSize &needed) {
        cut << QStringLiteral("%1 (shown %2×%3, needs %4×%5)")
                   .arg(text)
                   .arg(shown.width())
                   .arg(shown.height())
                   .arg(needed.width())
                   .arg(needed.height());
    };
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty())
            continue;
        const QSize shown = label->size();
        if (label->wordWrap()) {
            // Wrapped: the longest word on a line, and the lines in the height.
            const QSize needed(label->minimumSizeHint().width(), label->heightForWidth(shown.width()));
            if (needed.width() > shown.width() || needed.height() > shown.height())
                report(label->text(), shown, needed);
        } else if (label->sizeHint().width() > shown.width()) {
            report(label->text(), shown, label->sizeHint());
        }
    }
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        // A push button's size hint has a floor of its own; its text only has to fit.
        const int needed = qobject_cast<const QPushButton *>(button)
                               ? button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) + 6
                               : button->sizeHint().width();
        if (needed > button->width())
            report(button->text(), button->size(), QSize(needed, button->height()));
    }
    for (const QGroupBox *box : window->findChildren<QGroupBox *>()) {
        if (!box->isVisibleTo(window) || box->title().isEmpty())
            continue;
        const int needed = box->fontMetrics().horizontalAdvance(box->title()) + 16;
        if (needed > box->width())
            report(box->title(), box->size(), QSize(needed, box->height()));
    }
    return cut;
}
